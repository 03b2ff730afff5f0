/*
 * Moves calibration-kit data between kit files, the shared VnaState and the dialog's boxes. A load
 * runs from the file's bytes through ParseKitFile to Commit, which updates the state and then
 * redraws the boxes from it. Apply runs the other way: Transfer takes the check boxes and then,
 * through ApplyPort, the texts into the state. The remote calls share Commit and Transfer with the
 * buttons but show no messages. Both ports use the same code, with Boxes choosing the controls.
 */
#include "calkit/kit_form_controller.h"

#include <filesystem>

#include "base/text_file.h"
#include "base/text_number.h"
#include "calkit/kit_box_text.h"
#include "calkit/kit_lengths.h"

namespace vorn {

namespace {

// The band in Hz given to a port without load rows, 300 kHz to 8.5 GHz; CheckKitFreq compares it
// with the sweep.
constexpr double kNoDataFMin = 300000.0;
constexpr double kNoDataFMax = 8.5e9;

void SetText(DialogControl& c, std::string text) { c.Caption = std::move(text); }

}  // namespace

// The boxes of one port's frame.
struct CalKitFormController::PortBoxes {
  DialogControl& name;
  DialogControl& female;
  DialogControl& male;
  DialogControl& openOffset;
  DialogControl& shortOffset;
  DialogControl& openLoss;
  DialogControl& shortLoss;
  // C0 to C3 in order, the same index as kCapUnits. Pointers are used because an array cannot hold
  // references.
  DialogControl* cap[4];
  DialogControl& inductance;
  DialogControl& loadData;
  DialogControl& shortOpenData;
  DialogControl& reflect;
  DialogControl* lines[4];  // the frame's FL/FH boxes of line 1 and line 2
};

// Gathers references to one port's controls, so writing through the result changes the dialog
// itself. The braces fill PortBoxes by position: a member moved or added there must move here in
// both lists. Any port other than 1 gets the port-2 boxes.
CalKitFormController::PortBoxes CalKitFormController::Boxes(int port) {
  if (port == 1)
    return {Text1, Option1, Option2, Text2, Text16, Text18, Text19, {&Text4, &Text5, &Text6, &Text7},
            Text13, Check1, Check4, Text28, {&Text24, &Text25, &Text26, &Text27}};
  return {Text3, Option3, Option4, Text8, Text17, Text21, Text20, {&Text9, &Text10, &Text11, &Text12},
          Text14, Check2, Check5, Text33, {&Text30, &Text31, &Text34, &Text35}};
}

CalKitFormController::CalKitFormController(VnaState& state, Services services, KitFormLinks links)
    : state_(state), services_(services), links_(std::move(links)) {
  // The short/open boxes only show what the kit file brought.
  Check4.Enabled = false;
  Check5.Enabled = false;
  Form_Load();
}

void CalKitFormController::Form_Load() {
  // The boxes that the start-up fills reach later show the kit in force meanwhile, so an
  // Apply before any fill keeps the kit as it is.
  for (int port = 1; port <= 2; ++port) {
    const CalKitDef& k = state_.kit.Port[port - 1];
    ShowPort(port, "#0.00");
    PortBoxes b = Boxes(port);
    // Transfer copies this tick back into both load flags, so a box left unticked here would
    // switch the kit's load data off at the next Apply.
    b.loadData.Value = k.LoadDataRead && k.LoadDataAvail;
    b.shortOpenData.Value = k.ShortOpenDataAvail;
  }
  Check3.Value = state_.kit.ThruDataAvail;
  ShowThruLength();
  ShowTrl();
}

void CalKitFormController::ShowThruLength() {
  // "No data" appears both when there is no thru table and when no length can be worked out from
  // it. The length is already in mm, hence the unit of 1.0 below.
  auto len = state_.kit.ThruDataAvail ? ThruLengthMm(state_.kit.ThruData) : std::nullopt;
  SetText(Text15, len ? BoxText(*len, 1.0, "#0.00") : "No data");
}

// The line bands and the reflect type belong to the whole kit, not to a port, so both frames show
// the same values. Hz are shown in GHz: 3e9 reads "3.00".
void CalKitFormController::ShowTrl() {
  const KitLineBands& l = state_.kitLines;
  const double f[4] = {l.KitLine1FMin, l.KitLine1FMax, l.KitLine2FMin, l.KitLine2FMax};
  const char* reflect = state_.kit.TRLReflectType == "Open" ? "Open" : "Short";
  for (int port = 1; port <= 2; ++port) {
    PortBoxes b = Boxes(port);
    for (int i = 0; i < 4; ++i) SetText(*b.lines[i], BoxText(f[i], 1e9, "#0.00"));
    SetText(b.reflect, reflect);
  }
}

// Sets both options of the pair, so exactly one is on: k = 2 clears Option1 and sets Option2,
// making port 1 male. A k outside 1 to 4 changes nothing.
void CalKitFormController::Option_Click(int k) {
  DialogControl* pair[2] = {nullptr, nullptr};
  if (k == 1 || k == 2) pair[0] = &Option1, pair[1] = &Option2;
  if (k == 3 || k == 4) pair[0] = &Option3, pair[1] = &Option4;
  if (!pair[0]) return;
  const bool second = k == 2 || k == 4;
  pair[0]->Value = !second;
  pair[1]->Value = second;
}

void CalKitFormController::Command1_Click() { LoadKit(1); }
void CalKitFormController::Command5_Click() { LoadKit(2); }

void CalKitFormController::LoadKit(int port) {
  FileDialogSpec spec;
  spec.filter = kKitFileFilter;
  spec.filterIndex = 2;
  spec.overwritePrompt = false;
  const std::string& folder = state_.folders.CalKitsFolder;
  std::error_code ec;
  // In library mode the folder is passed on unchecked; otherwise it must exist. The error_code
  // overload makes a failed lookup count as no folder instead of throwing.
  if (state_.IsLibrary() || (!folder.empty() && std::filesystem::is_directory(folder, ec)))
    spec.initialDir = folder;
  auto path = services_.prompter->OpenFile(spec);
  // A cancelled dialog leaves kit and boxes as they were.
  if (!path) return;
  ReadKitFile(port, *path);
}

bool CalKitFormController::ReadKitFile(int port, const std::string& path) {
  const std::string title = port == 1 ? "Check kit data. P1 Load kit" : "Check kit data. P2 Load kit";
  auto fail = [&](const std::string& why) {
    services_.prompter->Message(why, title, MsgButtons::OK, MsgIcon::Exclamation);
    return false;
  };
  std::string bytes;
  auto r = ReadWholeFile(path, bytes, kMaxSmallFileBytes);
  if (!r.ok) return fail(r.error);
  KitFileContents c;
  auto p = ParseKitFile(bytes, port == 1 ? KitReaderKind::Port1 : KitReaderKind::Port2, c);
  if (!p.ok) return fail(p.error);
  // Commit reports only that it refused, not why, so this one text serves for each of its
  // refusals.
  if (!Commit(port, c)) return fail("Division by zero");
  return true;
}

std::string CalKitFormController::RemLoadKitFile(int port, const std::string& path) {
  // From here on only 1 or 2 is used, which keeps the index into Port in range.
  const int p = port == 1 ? 1 : 2;
  std::string bytes;
  if (!ReadWholeFile(path, bytes, kMaxSmallFileBytes).ok) return "Error";
  KitFileContents c;
  // These kinds never deliver a TRL block, so a remote load leaves the line bands and the reflect
  // type in force.
  if (!ParseKitFile(bytes, p == 1 ? KitReaderKind::Library : KitReaderKind::LibraryPort2, c).ok) return "Error";
  if (!Commit(p, c)) return "Error";
  // The library's reader clears the table-read flag with the data flag.
  if (!c.kit.LoadDataAvail) state_.kit.Port[p - 1].LoadDataRead = false;
  return "OK";
}

// Puts a parsed file into force for one port, in two stages: the checks, which may return false,
// and then the assignments, none of which can refuse. A new check belongs in the first stage, or a
// refused file would leave the kit half replaced.
bool CalKitFormController::Commit(int port, const KitFileContents& c) {
  // Everything that can fail is worked out before the kit in force changes.
  float shortLen = 0.0f, openLen = 0.0f;
  // With short and open given as data, their offsets come from the tables instead of the file's
  // offset items. Both must exist and fit single precision.
  if (c.HasShortOpenFlag && c.kit.ShortOpenByData) {
    auto s = ShortOffsetFromData(c.kit.ShortData);
    auto o = OpenOffsetFromData(c.kit.OpenData);
    if (!s || !o) return false;
    auto s32 = CSng(*s);
    auto o32 = CSng(*o);
    if (!s32.ok() || !o32.ok()) return false;
    shortLen = s32.value;
    openLen = o32.value;
  }
  // Only the existence of a length matters here; ShowThruLength works it out again for display.
  // Port 2 is left out because its reader passes over the thru rows.
  if (port == 1 && c.ThruFlag && !ThruLengthMm(c.Thru)) return false;

  CalKitDef& k = state_.kit.Port[port - 1];
  PortBoxes b = Boxes(port);
  const CalKitDef& f = c.kit;
  k.Name = f.Name;
  k.Male = f.Male;
  k.ShortOffset = f.ShortOffset;
  k.ShortDelay = f.ShortDelay;
  k.OpenOffset = f.OpenOffset;
  k.OpenDelay = f.OpenDelay;
  k.C0 = f.C0;
  k.C1 = f.C1;
  k.C2 = f.C2;
  k.C3 = f.C3;
  k.ShortL = f.ShortL;
  k.ShortLoss = f.ShortLoss;
  k.OpenLoss = f.OpenLoss;

  k.LoadDataAvail = f.LoadDataAvail;
  b.loadData.Value = false;
  if (port == 1) state_.kit.ThruDataAvail = false;
  if (!state_.IsLibrary()) {
    // These stay at "0" when the file has no TRL block; the bands in state_.kitLines are replaced
    // only further down, under HasTrl.
    for (auto* box : b.lines) SetText(*box, "0");
  }
  // Without load rows the port's earlier LoadData and LoadDataRead stay as they are;
  // RemLoadKitFile clears the latter itself.
  if (f.LoadDataAvail) {
    b.loadData.Value = true;
    k.LoadData = f.LoadData;
    k.LoadDataRead = true;
  }
  if (port == 2 && !state_.IsLibrary()) {
    // The first and last rows are taken as the band's ends, which relies on the rows rising in
    // frequency. Transfer uses the same rule for both ports.
    k.FMin = f.LoadDataAvail ? k.LoadData.Freq[0] : kNoDataFMin;
    k.FMax = f.LoadDataAvail ? k.LoadData.Freq[kKitTableRows - 1] : kNoDataFMax;
  }

  if (port == 1) {
    state_.kit.ThruDataAvail = c.ThruFlag;
    if (c.ThruFlag) state_.kit.ThruData = c.Thru;
    Check3.Value = c.ThruFlag;
    // Without the kit's thru data the one-kit calibration type cannot be made.
    if (!c.ThruFlag && links_.CalibrationNonInsertable && links_.CalibrationNonInsertable() &&
        links_.CalibrationSelectInsertable)
      links_.CalibrationSelectInsertable();
  }

  // Cleared first, so a file that ends where the flag stands leaves no short/open data marked
  // available. In that case ShortOpenByData keeps its earlier value.
  b.shortOpenData.Value = false;
  k.ShortOpenDataAvail = false;
  if (c.HasShortOpenFlag) {
    k.ShortOpenByData = f.ShortOpenByData;
    if (f.ShortOpenByData) {
      b.shortOpenData.Value = true;
      k.ShortData = f.ShortData;
      k.OpenData = f.OpenData;
      k.ShortOpenDataAvail = true;
      // Replaces the offsets copied from the file above, so this must stay after that copy. The
      // lumped values and losses go to zero because the tables now describe the standards.
      k.ShortOffset = shortLen;
      k.OpenOffset = openLen;
      k.ShortLoss = k.ShortL = k.OpenLoss = 0.0;
      k.C0 = k.C1 = k.C2 = k.C3 = 0.0;
    }
  }

  // A port-2 file with a TRL block also replaces these kit-wide bands, so the four texts are
  // copied into both frames.
  if (c.HasTrl) {
    KitLineBands& l = state_.kitLines;
    l.KitLine1FMin = c.Trl.Line1FMin;
    l.KitLine1FMax = c.Trl.Line1FMax;
    l.KitLine2FMin = c.Trl.Line2FMin;
    l.KitLine2FMax = c.Trl.Line2FMax;
    state_.kit.TRLReflectType = c.Trl.ReflectOpen ? "Open" : "Short";
    const double fr[4] = {l.KitLine1FMin, l.KitLine1FMax, l.KitLine2FMin, l.KitLine2FMax};
    DialogControl* shown[4] = {&Text24, &Text25, &Text26, &Text27};
    DialogControl* copies[4] = {&Text30, &Text31, &Text34, &Text35};
    for (int i = 0; i < 4; ++i) {
      SetText(*shown[i], BoxText(fr[i], 1e9, "#0.00"));
      SetText(*copies[i], shown[i]->Caption);
    }
    SetText(b.reflect, state_.kit.TRLReflectType);
  }

  // Reads the state back into the boxes, so it has to follow the last assignment to the kit.
  ShowPort(port, "#0.000");
  // A kit from a file takes the place of the electronic module, so the module no longer counts as
  // in use or loaded.
  state_.ecal.UseEcal = false;
  state_.ecal.EcalLoaded = false;
  if (links_.CalibrationEnhancedIsoEnabled) links_.CalibrationEnhancedIsoEnabled(true);
  return true;
}

// Fills the texts and the sex options from the state; the data check boxes are left to the
// callers. Each value is shown in units of BoxText's second argument, so an offset of 0.005 m
// reads "5.000" with the "#0.000" mask.
void CalKitFormController::ShowPort(int port, const char* openMask) {
  const CalKitDef& k = state_.kit.Port[port - 1];
  PortBoxes b = Boxes(port);
  SetText(b.name, k.Name);
  b.male.Value = k.Male;
  b.female.Value = !k.Male;
  SetText(b.shortOffset, BoxText(k.ShortOffset, 1e-3, "#0.000"));
  SetText(b.openOffset, BoxText(k.OpenOffset, 1e-3, openMask));
  const double caps[4] = {k.C0, k.C1, k.C2, k.C3};
  for (int i = 0; i < 4; ++i) SetText(*b.cap[i], BoxText(caps[i], kCapUnits[i], "#0.00"));
  SetText(b.inductance, BoxText(k.ShortL, 1e-12, "#0.00"));
  SetText(b.shortLoss, BoxText(k.ShortLoss, 1.0, "#0.0"));
  SetText(b.openLoss, BoxText(k.OpenLoss, 1.0, "#0.0"));
  if (port == 1) ShowThruLength();
}

// Takes one port's texts into the state. The boxes hold rounded text, so the rounded value comes
// back: 0.0051237 m is shown as "5.124" and returns as 0.005124. The loss boxes are not read, so
// the losses keep their values.
void CalKitFormController::ApplyPort(int port) {
  CalKitDef& k = state_.kit.Port[port - 1];
  PortBoxes b = Boxes(port);
  k.Name = b.name.Caption;
  // A length beyond the single-precision range is no length: the offset stays.
  auto len = [](const DialogControl& box, float old) {
    auto v = CSng(BoxValue(box.Caption) / 1000.0);
    return v.ok() ? v.value : old;
  };
  auto delay = [this](float length) {
    const double d = static_cast<double>(length) / kSpeedOfLight;
    // Library mode rounds the delay to single precision, the precision WriteLibraryKitFile uses
    // for delays.
    return state_.IsLibrary() ? static_cast<double>(static_cast<float>(d)) : d;
  };
  // Each offset is set before its delay, because the delay is worked out from the new offset.
  k.ShortOffset = len(b.shortOffset, k.ShortOffset);
  k.ShortDelay = delay(k.ShortOffset);
  k.OpenOffset = len(b.openOffset, k.OpenOffset);
  k.OpenDelay = delay(k.OpenOffset);
  k.Male = b.male.Value;
  double* caps[4] = {&k.C0, &k.C1, &k.C2, &k.C3};
  for (int i = 0; i < 4; ++i) *caps[i] = BoxValue(b.cap[i]->Caption) * kCapUnits[i];
  k.ShortL = BoxValue(b.inductance.Caption) * 1e-12;
}

void CalKitFormController::Transfer() {
  for (int port = 1; port <= 2; ++port) {
    CalKitDef& k = state_.kit.Port[port - 1];
    // Unticking the box only clears the flags; the rows stay in LoadData, so ticking it again and
    // applying brings them back into use.
    const bool load = Boxes(port).loadData.Value;
    k.LoadDataRead = load;
    k.LoadDataAvail = load;
    k.FMin = load ? k.LoadData.Freq[0] : kNoDataFMin;
    k.FMax = load ? k.LoadData.Freq[kKitTableRows - 1] : kNoDataFMax;
    // Apply can switch the thru data off but never on: a tick in Check3 alone does not set
    // ThruDataAvail.
    if (port == 1 && !Check3.Value) state_.kit.ThruDataAvail = false;
  }
  ApplyPort(1);
  ApplyPort(2);
  ShowKitNamesElsewhere();
}

void CalKitFormController::ShowKitNamesElsewhere() {
  if (links_.CalibrationText5) links_.CalibrationText5(state_.kit.P2().Name);
  if (links_.CalibrationText4) links_.CalibrationText4(state_.kit.P1().Name);
  // The refresh follows both names, so the calibration dialog redraws with the new pair.
  if (links_.CalibrationRefresh) links_.CalibrationRefresh();
  if (links_.MixerText8) links_.MixerText8(state_.kit.P1().Name);
}

// Writes only the boxes; the module's names, sexes and offsets must already be in the state. A
// later Apply reads these zeros and ticks back into the kit.
void CalKitFormController::ShowModuleKit() {
  for (int port = 1; port <= 2; ++port) {
    const CalKitDef& k = state_.kit.Port[port - 1];
    PortBoxes b = Boxes(port);
    SetText(b.shortOffset, BoxText(k.ShortOffset, 1e-3, "#0.00"));
    SetText(b.openOffset, BoxText(k.OpenOffset, 1e-3, "#0.00"));
    for (auto* box : b.cap) SetText(*box, "0.00");
    SetText(b.inductance, "0.00");
    SetText(b.shortLoss, "0.00");
    SetText(b.openLoss, "0.00");
    b.loadData.Value = true;
    b.shortOpenData.Value = true;
    SetText(b.name, k.Name);
    b.male.Value = k.Male;
    b.female.Value = !k.Male;
  }
  Check3.Value = true;
}

void CalKitFormController::Command4_Click() {
  // The kit is in force before the range check, so a warning informs the user but does not hold
  // back the change.
  Transfer();
  CheckKitFreq();
}

std::string CalKitFormController::Remote_CalKitApply() {
  Transfer();
  return "OK";
}

// Shows at most one warning, testing minima before maxima and port 1 before port 2. A minimum of
// 1e6 Hz or less never warns: 300000 passes even with a start of 100000, while 2e6 with a start of
// 1e6 warns. With no load data on either port, a stop of 9e9 exceeds 8.5e9 and gives the port-1
// maximum warning.
void CalKitFormController::CheckKitFreq() {
  const CalKitDef& p1 = state_.kit.P1();
  const CalKitDef& p2 = state_.kit.P2();
  const double start = state_.plan.StartFreq;
  const double stop = state_.plan.StopFreq;
  const char* warning = nullptr;
  if (p1.FMin > 1e6 && p1.FMin > start)
    warning = kMinWarnP1;
  else if (p2.FMin > 1e6 && p2.FMin > start)
    warning = kMinWarnP2;
  else if (p1.FMax < stop)
    warning = kMaxWarnP1;
  else if (p2.FMax < stop)
    warning = kMaxWarnP2;
  if (warning) services_.prompter->Message(warning, "", MsgButtons::OK, MsgIcon::Exclamation);
}

void CalKitFormController::Command2_Click() {
  if (links_.ShowKitEditor) links_.ShowKitEditor();
}

void CalKitFormController::Command3_Click() { Form.Visible = false; }

bool CalKitFormController::Form_QueryUnload() {
  Form.Visible = false;
  // True cancels the unload, so the controls and their contents survive until the dialog is shown
  // again.
  return true;
}

void CalKitFormController::Command6_Click() {
  // Refused during a sweep, before any of the links is called.
  if (state_.run.Measuring) {
    services_.prompter->Message("Stop sweep before setting up the electronic cal kit.", "", MsgButtons::OK,
                                MsgIcon::None);
    return;
  }
  if (links_.IdentifyEcal) links_.IdentifyEcal();
  // Lets pending window events run between the search for the module and its dialog; without a
  // pump this step is skipped.
  if (services_.pump) services_.pump->ProcessEvents();
  if (links_.ShowEcalBox) links_.ShowEcalBox();
}

}  // namespace vorn
