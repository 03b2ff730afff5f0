/*
 * Keeps the enhancement dialog's boxes as plain texts and flags and carries their contents into
 * VnaState. Apply parses each box, forces it into range, stores it and writes the accepted value
 * back. With no sweep running, settings go out through the links at once; otherwise averages,
 * bandwidth and level raise a pending flag. SystemImpedance also rewrites the stored traces,
 * taking SystemZo as the impedance they are in, so SystemZo may change only after a conversion.
 * The port boxes load networks through deembed_loader, and de-embedding can be on only while at
 * least one is loaded.
 */
#include "setup/enhancement/enhancement_dialog.h"

#include <cmath>
#include <filesystem>

#include "base/format_mask.h"
#include "base/number_text.h"
#include "base/text_number.h"
#include "instrument/dialog_fields.h"
#include "instrument/settings_commands.h"
#include "setup/display_setup.h"
#include "setup/enhancement/deembed_loader.h"
#include "state/cal_in_force.h"
#include "sweep/enhancements.h"

namespace vorn {
namespace {

// One point's four parameters in the order S11, S12, S21, S22, real and imaginary.
struct Quad {
  // A parameter that nobody fills in enters the conversion as 1e-6 + j0 rather than as an exact
  // zero.
  double v[8] = {1e-6, 0, 1e-6, 0, 1e-6, 0, 1e-6, 0};
};

// The real part sits at v[2 * slot] and the imaginary part at v[2 * slot + 1], so S21 uses v[4]
// and v[5]. Any other text gives -1, which callers must skip before indexing. This order differs
// from DeembedPortArrays, where S21 comes before S12.
int ParamSlot(const std::string& p) {
  if (p == "S11") return 0;
  if (p == "S12") return 1;
  if (p == "S21") return 2;
  if (p == "S22") return 3;
  return -1;
}

// Works in place: the same eight entries are passed as input and as output. All four parameters
// are needed together, because changing the reference impedance of a two-port mixes them.
void Renormalise(float from, float to, Quad& q) {
  double* v = q.v;
  RenormaliseZ0(from, to, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[0], v[1], v[2], v[3], v[4], v[5],
                v[6], v[7]);
}

// The cap keeps the point loops inside the arrays; a plan without points gives 0 and the loops do
// nothing.
int Points(const SweepPlan& plan) {
  if (plan.NumPoints < 1) return 0;
  return plan.NumPoints > kMaxPoints ? kMaxPoints : plan.NumPoints;
}

// A whole number of a 16-bit box: beyond the range the nearer end of lo..hi.
int ClampedInt(double v, int lo, int hi) {
  // Written as a negated comparison so that NaN also ends at lo and never reaches the cast. With
  // limits 1..255, 300 gives 255 and 0 gives 1.
  if (!(v >= lo)) return lo;
  if (v > hi) return hi;
  return static_cast<int>(v);
}

}  // namespace

void LinkSettingsCommands(EnhancementLinks& links, SettingsCommands& commands, VnaState& state) {
  // The lambdas hold the commands object by reference, so it must outlive the links.
  links.SetIFBandwidth = [&commands] { commands.SetIFBandwidth(); };
  links.SetCWTime = [&commands](bool on, float ms) { commands.SetCWTime(on, ms); };
  links.SetPort1LevelPlan = [&commands](int b) { commands.SetPort1LevelPlan(b); };
  links.RestartAveraging = [&commands] { commands.RestartAveraging(); };
  (void)state;
}

void RegisterEnhancementBoxes(DialogFields& fields, EnhancementController& dialog) {
  fields.EnhanceText3 = [&dialog](const std::string& t) {
    // The first load runs before the text is stored, so its defaults cannot come after a value set
    // from outside.
    dialog.EnsureLoaded();
    dialog.Text3 = t;
  };
  fields.EnhanceText5 = [&dialog](const std::string& t) {
    dialog.EnsureLoaded();
    dialog.Text5 = t;
  };
}

EnhancementController::EnhancementController(VnaState& state, const Services& services, EnhancementLinks links)
    : state_(state), svc_(services), links_(std::move(links)) {
  Option2.Value = true;
}

// The body runs once per controller. It fills the boxes from the state, but also changes the
// state: zero averages become 1, a zero dielectric constant becomes 1 and de-embedding is switched
// off to match the unticked boxes.
void EnhancementController::EnsureLoaded() {
  if (loaded_) return;
  loaded_ = true;
  VnaState& s = state_;
  InputSmoothing = FormatMask(s.smoothing.SmoothingPercent, "#0");
  // The aperture in points, by integer division: 5 percent of 201 points gives 10, and an even
  // number above 3 drops by one, so 9 is shown. A result of 2 stays 2, and 0 percent shows 1.
  int a = s.smoothing.SmoothingPercent * Points(s.plan) / 100;
  if (a < 1) a = 1;
  if (a > 3 && a % 2 == 0) --a;
  SmoothAper = FormatMask(a, "##0");
  if (s.plan.NumAverages == 0) s.plan.NumAverages = 1;
  InputAverages = FormatMask(s.plan.NumAverages, "#0");
  ListDwell = 0;
  if (s.enh.EffDielectric == 0.0f) s.enh.EffDielectric = 1.0f;
  ShowStoredPlane(s, Ref);
  Text1 = FormatMask(s.enh.SystemZo, "##0");
  Option1.Value = false;
  Option2.Value = true;
  Check1.Value = false;
  Check2.Value = false;
  s.enh.DeembedOn = false;
}

void EnhancementController::Show() {
  EnsureLoaded();
  Visible = true;
  if (links_.EnhanceButtonOn) links_.EnhanceButtonOn(true);
  Sync();
}

void EnhancementController::CloseEnhance_Click() {
  if (links_.EnhanceButtonOn) links_.EnhanceButtonOn(false);
  Visible = false;
  Sync();
}

// Closing only hides the window, so the box texts and loaded networks are still there at the next
// Show.
bool EnhancementController::QueryUnload() {
  CloseEnhance_Click();
  return true;  // the close is cancelled
}

void EnhancementController::ApplyEnhance_Click() {
  EnsureLoaded();
  VnaState& s = state_;
  // Read once, so every step of this Apply takes the same choice between sending now and leaving
  // the change pending.
  const bool idle = s.run.MeasIdle;
  bool shown2 = false;
  // The destructor takes the second notice window down on every way out, including the early
  // return after a refused impedance. It holds a pointer to shown2 because the flag is set only
  // later, in step 8.
  struct HideAtEnd {
    EnhancementController* c;
    bool* shown;
    ~HideAtEnd() {
      if (*shown && c->links_.ShowUpdating2) c->links_.ShowUpdating2(false);
    }
  } hideAtEnd{this, &shown2};

  // 1. Averages, halves to even.
  const int n = ClampedInt(RoundHalfEven(Val(InputAverages)), 1, 255);
  s.settings.NumAveragesSet = n;
  InputAverages = FormatMask(n, "##0");
  // The typed count is kept in NumAveragesSet in any case. The plan's own count changes here only
  // when averaging is on and no sweep runs.
  if (n != s.plan.NumAverages && s.settings.AveragingOn) {
    if (idle) {
      s.plan.NumAverages = n;
      if (links_.RestartAveraging) links_.RestartAveraging();
    } else {
      s.settings.AverChangePending = true;
    }
  }

  // 2. CW time.
  if (s.plan.CWMode) {
    float t = static_cast<float>(RoundHalfEven(Val(Text3), 1));
    // The negated test also sends NaN to the lower limit. The box and the plan are touched only
    // when the limited time differs from the one in force.
    if (!(t >= 0.5f)) t = 0.5f;
    if (t > 60.0f) t = 60.0f;
    if (static_cast<double>(t) != s.plan.CWTime) {
      if (idle && links_.SetCWTime) links_.SetCWTime(true, t);
      s.plan.CWTimeNew = t;
      Text3 = GeneralTextSingle(t);
    }
  }

  // 3. Smoothing.
  const int p = ClampedInt(std::floor(Val(InputSmoothing)), 0, 10);
  s.smoothing.SmoothingPercent = p;
  InputSmoothing = FormatMask(p, "#0");
  int a = p * Points(s.plan) / 100;
  if (a < 1) a = 1;
  if (a > 3 && a % 2 == 0) --a;
  SmoothAper = FormatMask(a, "##0");

  // 4. Settling.
  const int settle = ClampedInt(std::floor(Val(Text5)), 0, 255);
  s.settings.ExtraSynthSettling = settle;
  Text5 = GeneralText(settle);

  // 5. Bandwidth, sent on every Apply.
  if (ListDwell >= 0 && ListDwell <= 10) s.plan.BandwidthIndexNew = ListDwell;
  // SetIFBandwidth takes no argument, so BandwidthIndexNew has to be set before it. A list index
  // outside 0..10 leaves the earlier index, which is then sent again.
  if (idle) {
    if (links_.SetIFBandwidth) links_.SetIFBandwidth();
  } else {
    s.settings.BandwidthChangePending = true;
  }

  // 6. Port-1 level.
  if (Val(Text2) < -20) Text2 = "-20";
  // The upper limit depends on the start frequency: 8 dBm stays 8 for a start of 3e9 but becomes 6
  // for a start of 7e9.
  if (s.plan.StartFreq > 6e9) {
    if (Val(Text2) > 6) Text2 = '6';
  } else if (Val(Text2) > 10) {
    Text2 = "10";
  }
  // Both sides are compared in single precision, because a typed -10.1 as a double would differ
  // from the same level held as a float and look like a change at every Apply.
  if (static_cast<float>(Val(Text2)) != static_cast<float>(s.plan.Port1Level)) {
    s.plan.Port1Level = static_cast<float>(RoundHalfEven(Val(Text2), 1));
    Text2 = FormatMask(s.plan.Port1Level, "#0.0");
    if (svc_.status) svc_.status->SetPanel(4, "P1 Level: " + FormatMask(s.plan.Port1Level, "#0.0") + "dBm");
    if (idle) {
      if (links_.SetPort1LevelPlan) links_.SetPort1LevelPlan(s.settings.LevelPlanByte);
      // The level has just gone out, so a flag left from an earlier Apply must not make step 8
      // announce it.
      s.settings.LevelChangePending = false;
    } else {
      s.settings.LevelChangePending = true;
    }
  }

  // 7. Reference plane.
  ApplyRefPlane(s, Ref);

  // 8. Notice window. "Updating at end of sweep" only while a sweep runs: at rest every
  // setting has been sent above, and no sweep would end to hide it.
  if (s.settings.AverChangePending || s.settings.LevelChangePending || s.plan.NumPoints > 2001) {
    if (s.plan.NumPoints > 2000) {
      shown2 = true;
      if (links_.ShowUpdating2) links_.ShowUpdating2(true);
    } else if (links_.ShowUpdating && !idle) {
      links_.ShowUpdating(true);
    }
  }

  // 9. The calibration dialog's level box.
  if (links_.CalibrationLevelText) links_.CalibrationLevelText(FormatMask(s.plan.Port1Level, "#0.0"));

  // 10. System impedance.
  if (SystemImpedance()) {
    // The impedance was refused with a message. The redraw and the TRL lines are skipped, but what
    // steps 1 to 9 stored or sent stays in force.
    Sync();
    return;
  }

  // 11. Redraw.
  if (links_.RedrawGraph) links_.RedrawGraph(0);

  // 12. TRL lines.
  TrlLine(Check6.Value, Text8, Text10, s.enh.TrlLine1ZRe, s.enh.TrlLine1ZIm, s.enh.TrlLine1ZOn);
  TrlLine(Check7.Value, Text9, Text11, s.enh.TrlLine2ZRe, s.enh.TrlLine2ZIm, s.enh.TrlLine2ZOn);
  Sync();
}

// A ticked line takes its impedance from the boxes, with the real part held to 10..100 (5 becomes
// 10) and the imaginary part unlimited. An unticked one falls back to SystemZo, so this has to run
// after SystemImpedance has settled that value.
void EnhancementController::TrlLine(bool ticked, std::string& reBox, std::string& imBox, double& re, double& im,
                                    bool& on) {
  if (ticked) {
    re = Val(reBox);
    im = Val(imBox);
    if (!(re >= 10)) re = 10;
    if (re > 100) re = 100;
    reBox = GeneralText(re);
    imBox = GeneralText(im);
    on = true;
  } else {
    re = state_.enh.SystemZo;
    im = 0;
    on = false;
  }
}

// Returns true only when the impedance was refused. The text is rounded down first, so 75.9 counts
// as 75, and 10..200 is accepted. Going from 50 to 75 converts the traces and then stores 75;
// unticking the box later converts them from 75 back to 50.
bool EnhancementController::SystemImpedance() {
  EnhancementState& e = state_.enh;
  bool convert = Check3.Value;
  const bool external = Check4.Value;
  const double zRaw = std::floor(Val(Text1));
  const float z = static_cast<float>(zRaw);
  const bool valid = zRaw >= 10 && zRaw <= 200;

  if (convert && !external) {
    if (!valid) {
      svc_.prompter->Message(kInvalidZoText, kInvalidZoTitle, MsgButtons::OK, MsgIcon::Information);
      e.ZoConversionOn = false;
      Check3.Value = false;
      return true;
    }
    // Falls through to the path below instead of returning, so traces still held at another
    // impedance are converted back.
    if (z == 50.0f) {
      // 50 ohms is no conversion: the same as unticking the box.
      convert = false;
      Check3.Value = false;
      Text1 = FormatMask(50, "##0");
    } else {
      if (!IsTwoPort(CalInForceOf(state_.cal)))
        svc_.prompter->Message(kPartialZoText, kPartialZoTitle, MsgButtons::OK, MsgIcon::Information);
      // ConvertTo reads SystemZo as the impedance to convert from, so the new value is stored only
      // afterwards. The test keeps a second Apply with the same number from converting twice.
      if (z != e.SystemZo) ConvertTo(z);
      e.ZoConversionOn = true;
      e.SystemZo = z;
      e.ExternalZoMatch = false;
      Text1 = FormatMask(e.SystemZo, "##0");
      return false;
    }
  }

  // Off, or externally matched.
  if (convert && !valid) {
    svc_.prompter->Message(kInvalidZoText, kInvalidZoTitle, MsgButtons::OK, MsgIcon::Information);
    return true;
  }
  e.ZoConversionOn = convert;
  // Only a calculated conversion is undone; with an external match the traces were never
  // recalculated for that impedance. This must come before SystemZo is overwritten below.
  if (!e.ExternalZoMatch && e.SystemZo != 50.0f) ConvertBackTo50();
  if (convert) {
    e.SystemZo = z;
    e.ExternalZoMatch = external;
  } else {
    e.SystemZo = 50.0f;
    Check4.Value = false;
    e.ExternalZoMatch = false;
  }
  // An external match at 50 ohms ends here too, with both boxes unticked and both flags off.
  if (e.SystemZo == 50.0f) {
    Check3.Value = false;
    Check4.Value = false;
    e.ExternalZoMatch = false;
    e.ZoConversionOn = false;
  }
  return false;
}

// Undoes ConvertTo point by point for the live data and the channels' memory traces. Arrays are
// indexed from 0 (k), while MemoryTrace takes points from 1 (i).
void EnhancementController::ConvertBackTo50() {
  VnaState& s = state_;
  PointData& d = s.data;
  MemoryTraces& m = s.mem;
  const float from = s.enh.SystemZo;
  PointArray* live[8] = {&d.CorrS11Re, &d.CorrS11Im, &d.CorrS12Re, &d.CorrS12Im,
                         &d.CorrS21Re, &d.CorrS21Im, &d.CorrS22Re, &d.CorrS22Im};
  const PointArray* mem[8] = {&m.MemS11Re, &m.MemS11Im, &m.MemS12Re, &m.MemS12Im,
                              &m.MemS21Re, &m.MemS21Im, &m.MemS22Re, &m.MemS22Im};
  const int n = Points(s.plan);
  for (int i = 1; i <= n; ++i) {
    const size_t k = static_cast<size_t>(i - 1);
    Quad q;
    for (int j = 0; j < 8; ++j) q.v[j] = (*live[j])[k];
    Renormalise(from, 50.0f, q);
    for (int j = 0; j < 8; ++j) (*live[j])[k] = q.v[j];

    Quad mq;
    // Channels may hold only some of the four parameters, so the rest come from the set ConvertTo
    // left in the memory arrays; the stored channel traces then replace their own slots. The
    // memory arrays themselves are only read here.
    for (int j = 0; j < 8; ++j) mq.v[j] = (*mem[j])[k];
    bool any = false;
    for (int ch = 1; ch <= 4; ++ch) {
      const DisplayChannel& c = s.display.DisplayChannels[static_cast<size_t>(ch - 1)];
      const int slot = ParamSlot(c.Parameter);
      if (!c.MemoryStored || slot < 0) continue;
      any = true;
      mq.v[2 * slot] = s.arrays.MemoryTrace(ch, i, 0);
      mq.v[2 * slot + 1] = s.arrays.MemoryTrace(ch, i, 1);
    }
    if (!any) continue;
    Renormalise(from, 50.0f, mq);
    for (int ch = 1; ch <= 4; ++ch) {
      const DisplayChannel& c = s.display.DisplayChannels[static_cast<size_t>(ch - 1)];
      const int slot = ParamSlot(c.Parameter);
      if (!c.MemoryStored || slot < 0) continue;
      s.arrays.MemoryTrace(ch, i, 0) = mq.v[2 * slot];
      s.arrays.MemoryTrace(ch, i, 1) = mq.v[2 * slot + 1];
    }
  }
}

void EnhancementController::ConvertTo(float z) {
  VnaState& s = state_;
  PointData& d = s.data;
  MemoryTraces& m = s.mem;
  const float from = s.enh.SystemZo;
  PointArray* live[8] = {&d.CorrS11Re, &d.CorrS11Im, &d.CorrS12Re, &d.CorrS12Im,
                         &d.CorrS21Re, &d.CorrS21Im, &d.CorrS22Re, &d.CorrS22Im};
  PointArray* mem[8] = {&m.MemS11Re, &m.MemS11Im, &m.MemS12Re, &m.MemS12Im,
                        &m.MemS21Re, &m.MemS21Im, &m.MemS22Re, &m.MemS22Im};
  // The parameters the calibration measures; the others start as 1e-6 + j0.
  const CalMeasures given = MeasuredOrAll(CalInForceOf(s.cal));
  // Unmeasured parameters keep their 1e-6 start instead of whatever the live arrays hold. All four
  // results are written back, so those arrays are overwritten as well.
  const bool measured[4] = {given.S11, given.S12, given.S21, given.S22};
  const int n = Points(s.plan);
  for (int i = 1; i <= n; ++i) {
    const size_t k = static_cast<size_t>(i - 1);
    Quad q;
    for (int slot = 0; slot < 4; ++slot) {
      if (!measured[slot]) continue;
      q.v[2 * slot] = (*live[2 * slot])[k];
      q.v[2 * slot + 1] = (*live[2 * slot + 1])[k];
    }
    Renormalise(from, z, q);
    for (int j = 0; j < 8; ++j) (*live[j])[k] = q.v[j];

    Quad mq;
    for (int ch = 1; ch <= 4; ++ch) {
      const DisplayChannel& c = s.display.DisplayChannels[static_cast<size_t>(ch - 1)];
      const int slot = ParamSlot(c.Parameter);
      if (!c.MemoryStored || slot < 0) continue;
      mq.v[2 * slot] = s.arrays.MemoryTrace(ch, i, 0);
      mq.v[2 * slot + 1] = s.arrays.MemoryTrace(ch, i, 1);
    }
    Renormalise(from, z, mq);
    // Stored for all four parameters, even those no channel shows, since ConvertBackTo50 needs the
    // full set to reverse the conversion.
    for (int j = 0; j < 8; ++j) (*mem[j])[k] = mq.v[j];
    for (int ch = 1; ch <= 4; ++ch) {
      const DisplayChannel& c = s.display.DisplayChannels[static_cast<size_t>(ch - 1)];
      const int slot = ParamSlot(c.Parameter);
      if (!c.MemoryStored || slot < 0) continue;
      s.arrays.MemoryTrace(ch, i, 0) = mq.v[2 * slot];
      s.arrays.MemoryTrace(ch, i, 1) = mq.v[2 * slot + 1];
    }
  }
}

void EnhancementController::PortClicked(int port) {
  EnsureLoaded();
  EnhancementState& e = state_.enh;
  DialogControl& box = port == 0 ? Check1 : Check2;
  bool& loaded = port == 0 ? e.Port1NetworkLoaded : e.Port2NetworkLoaded;
  // The flag drops before anything else, so unticking the box is enough to take the network out of
  // use. A cancelled or failed load also unticks the box, even if a network was loaded before.
  loaded = false;
  if (box.Value) {
    loaded = true;
    if (LoadEmbedNetwork(state_, *svc_.prompter, port) != EmbedLoad::Loaded) {
      loaded = false;
      box.Value = false;
    }
  }
  // Losing one network while the other remains leaves de-embedding as it was; losing both forces
  // it off.
  if (!e.Port1NetworkLoaded && !e.Port2NetworkLoaded) {
    Option1.Value = false;
    Option2.Value = true;
    e.DeembedOn = false;
  }
  // Runs after every click, ticked or not, once the flags and arrays have settled.
  PrepareDeembedding(e);
  Sync();
}

void EnhancementController::Check1_Click() { PortClicked(0); }
void EnhancementController::Check2_Click() { PortClicked(1); }

void EnhancementController::Option1_Click() {
  EnsureLoaded();
  EnhancementState& e = state_.enh;
  Option1.Value = true;
  Option2.Value = false;
  e.DeembedOn = true;
  // With no network loaded the choice springs back to Option2, so DeembedOn does not stay set
  // without data.
  if (!e.Port1NetworkLoaded && !e.Port2NetworkLoaded) {
    svc_.prompter->Message(kNoNetworksText, kNoNetworksTitle, MsgButtons::OK, MsgIcon::Exclamation);
    e.DeembedOn = false;
    Option1.Value = false;
    Option2.Value = true;
  }
  Sync();
}

// The networks and their flags stay loaded, so Option1 can switch de-embedding on again without
// reading the files.
void EnhancementController::Option2_Click() {
  Option1.Value = false;
  Option2.Value = true;
  state_.enh.DeembedOn = false;
  Sync();
}

void EnhancementController::Command2_Click() {
  const std::string path = (std::filesystem::path(state_.folders.DataFolder) / kHelpDocument).string();
  std::string error;
  bool ok = false;
  if (!std::filesystem::exists(path)) {
    error = "The document " + path + " was not found.";
  } else if (links_.OpenDocument) {
    ok = links_.OpenDocument(path, error);
  } else {
    error = "No program to open " + path + ".";
  }
  // A missing document, a missing link and a failed open share this message; in the last case the
  // text is what OpenDocument put into `error`.
  if (!ok) svc_.prompter->Message(error, kHelpTitle, MsgButtons::OK, MsgIcon::Exclamation);
}

// Refreshes the reference plane box as well as the label, whereas UpdateActiveChannelLabel leaves
// the plane box alone.
void EnhancementController::ActiveChannelChanged() {
  EnsureLoaded();
  UpdateActiveChannelLabel();
  ShowActiveChannelPlane(state_, Ref);
  Sync();
}

void EnhancementController::UpdateActiveChannelLabel() {
  EnsureLoaded();
  Label4 = ActiveChannelLabel(state_.display);
  Sync();
}

}  // namespace vorn
