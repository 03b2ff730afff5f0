/*
 * Runs the kit editor on a set of dialog fields and four data tables of its own. The boxes hold
 * the working values as text; loading fills them from a parsed file, and saving reads them back
 * into a new kit record. A read flag beside the tables tells a save that the data came with the
 * loaded kit, so that no data file is asked for. Loading and the ideal thru work on local copies
 * first, so a failure leaves the editor's tables as they were.
 */
#include "calkit/kit_editor_controller.h"

#include <cmath>

#include "base/text_file.h"
#include "base/text_number.h"
#include "calkit/kit_box_text.h"
#include "calkit/kit_data_file.h"
#include "instrument/numeric.h"

namespace vorn {

namespace {

constexpr const char* kEditorTitle = "Cal Kit Editor";
constexpr const char* kSaveTitle = "Save Kit";
constexpr const char* kDataTitle = "Load data";
constexpr const char* kModelTitle = "Thru model error";
constexpr double kPiModel = 3.1415927;
constexpr AuxColour kBlue{0, 0, 255};

void SetText(DialogControl& c, std::string text) { c.Caption = std::move(text); }

// The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 letters, would be
// negative, fall below 0x20 and be refused.
bool IsUnsafeNameChar(char ch) {
  const unsigned char u = static_cast<unsigned char>(ch);
  if (u < 0x20 || u == 0x7F) return true;
  switch (ch) {
    case '"': case '/': case '\\': case ':': case '*': case '?': case '<': case '>': case '|':
      return true;
    default:
      return false;
  }
}

}  // namespace

// An empty name passes, as there is no character to refuse; ProposedFileName supplies a file name
// for that case.
bool NewCalKitController::KitNameIsSafe(const std::string& name) {
  for (char ch : name) {
    if (IsUnsafeNameChar(ch)) return false;
  }
  return true;
}

// "A/B" becomes "A_B". A result that is empty or holds only dots and blanks gives no usable file
// name and becomes "kit".
std::string NewCalKitController::ProposedFileName(const std::string& name) {
  std::string out;
  for (char ch : name) out.push_back(IsUnsafeNameChar(ch) ? '_' : ch);
  if (out.find_first_not_of(". ") == std::string::npos) out = "kit";
  return out;
}

NewCalKitController::NewCalKitController(VnaState& state, Services services, AuxGraph* graph)
    : state_(state), services_(services), graph_(graph) {
  // Form_Load sets only the female/male pair, so the reflect standard needs its starting choice
  // here.
  Option3.Value = true;
  if (state_.IsLibrary()) {
    Command5.Caption = "Show response";
    Command3.Caption = "Exit";
  }
  Form_Load();
}

// Clears the old curve and sets up trace 0, the one Command5_Click draws on. The dB axis runs from
// -0.08 to 0.02, fit for the small loss of a short line: the starting values lose about 0.008 dB
// at 8.5 GHz.
void NewCalKitController::PreparePlot(double xMax) {
  if (!graph_) return;
  graph_->ClearGraph();
  graph_->SetXCaption("Freq (GHz)");
  graph_->SetYCaption("(dB)");
  graph_->SetRange({0.0, xMax, -0.08, 0.02});
  graph_->SetTraceColour(0, kBlue);
  graph_->SetCaption("Thru loss");
}

void NewCalKitController::StartNewKit() {
  SetText(Text1, "New kit");
  Option_Click(2);
  Check1.Value = false;
  Check2.Value = false;
  EditorLoadRead = false;
}

// A new kit starts from the open offset and capacitances of the port 1 kit in force. These are
// only copied into the boxes, so an edit does not reach state_.kit. An offset of 0.005 m shows as
// 5 mm.
void NewCalKitController::Form_Load() {
  StartNewKit();
  EditorThruRead = false;
  const CalKitDef& p1 = state_.kit.P1();
  SetText(Text2, BoxText(p1.OpenOffset, 1e-3, "#0.00"));
  const double caps[4] = {p1.C0, p1.C1, p1.C2, p1.C3};
  DialogControl* boxes[4] = {&Text4, &Text5, &Text6, &Text7};
  for (int i = 0; i < 4; ++i) SetText(*boxes[i], BoxText(caps[i], kCapUnits[i], "#0.00"));
  PreparePlot(6.0);
}

// The two pairs are independent: 1 or 2 leaves the reflect choice alone, 3 or 4 leaves the sex
// alone, and any other k changes nothing.
void NewCalKitController::Option_Click(int k) {
  if (k == 1 || k == 2) {
    Option1.Value = k == 1;
    Option2.Value = k == 2;
  } else if (k == 3 || k == 4) {
    Option3.Value = k == 3;
    Option4.Value = k == 4;
  }
}

void NewCalKitController::Command4_Click() {
  StartNewKit();
  for (DialogControl* b : {&Text2, &Text4, &Text5, &Text6, &Text7, &Text11, &Text12, &Text13})
    SetText(*b, "0.0");
  if (!state_.IsLibrary()) SetText(Text3, "0.0");
}

// Only clearing the box drops the flag. Ticking it alone changes nothing, so the user must clear
// and tick it again to be asked for a new file in place of the data loaded with the kit.
void NewCalKitController::Check1_Click() {
  if (!Check1.Value) EditorLoadRead = false;
}
void NewCalKitController::Check2_Click() {
  if (!Check2.Value) EditorThruRead = false;
}
void NewCalKitController::Check4_Click() {
  if (!Check4.Value && !state_.IsLibrary()) EditorShortOpenRead = false;
}

void NewCalKitController::Command3_Click() { Form.Visible = false; }

bool NewCalKitController::Form_QueryUnload() {
  Form.Visible = false;
  return true;
}

void NewCalKitController::Command1_Click() {
  FileDialogSpec spec;
  spec.filter = kKitFileFilter;
  spec.filterIndex = 2;
  spec.initialDir = state_.folders.CalKitsFolder;
  spec.overwritePrompt = false;
  auto path = services_.prompter->OpenFile(spec);
  if (!path) return;
  ReadKitFile(*path);
}

bool NewCalKitController::ReadKitFile(const std::string& path) {
  std::string bytes;
  auto r = ReadWholeFile(path, bytes, kMaxSmallFileBytes);
  KitFileContents c;
  // The file is parsed into a local record before any field is touched, so an unreadable or faulty
  // file leaves the editor as it was.
  KitReadResult p = r.ok ? ParseKitFile(bytes, KitReaderKind::Port1, c) : KitReadResult{false, r.error};
  if (!p.ok) {
    services_.prompter->Message(p.error, "Check kit data. P1 Load kit", MsgButtons::OK, MsgIcon::Exclamation);
    return false;
  }

  Check1.Value = false;
  // The flags and boxes are reset before the file's sections are looked at, because a kit may lack
  // any of them. Otherwise tables of the kit loaded before would pass for this one's.
  EditorLoadRead = EditorThruRead = EditorShortOpenRead = false;
  Check5.Value = false;
  Check6.Value = false;
  for (DialogControl* b : {&Text14, &Text15, &Text16, &Text17, &Text18, &Text19}) SetText(*b, "0");
  const CalKitDef& k = c.kit;
  if (k.LoadDataAvail) {
    Check1.Value = true;
    EditorLoadTable = k.LoadData;
    EditorLoadRead = true;
  }
  Check2.Value = false;
  if (c.ThruFlag) {
    Check2.Value = true;
    EditorThruTable = c.Thru;
    EditorThruRead = true;
  }
  Check4.Value = false;
  // Both conditions count: the file must carry the short/open flag, and the kit must be set to use
  // the data.
  if (c.HasShortOpenFlag && k.ShortOpenByData) {
    Check4.Value = true;
    EditorShortTable = k.ShortData;
    EditorOpenTable = k.OpenData;
    EditorShortOpenRead = true;
  }
  if (c.HasTrl) {
    Option_Click(c.Trl.ReflectOpen ? 4 : 3);
    // A line counts as present only when both ends of its band are above 0.
    const bool line1 = c.Trl.Line1FMin > 0 && c.Trl.Line1FMax > 0;
    const bool line2 = c.Trl.Line2FMin > 0 && c.Trl.Line2FMax > 0;
    Check5.Value = line1;
    // The file gives the band but no delay, so a line in use shows " -". BoxValue reads that as 0,
    // and a delay has to be typed in before Command6_Click can work out a band.
    SetText(Text14, line1 ? " -" : "0");
    Check6.Value = line2;
    SetText(Text15, line2 ? " -" : "0");
    SetText(Text16, BoxText(c.Trl.Line1FMin, 1e9, "#0.00"));
    SetText(Text17, BoxText(c.Trl.Line1FMax, 1e9, "#0.00"));
    SetText(Text18, BoxText(c.Trl.Line2FMin, 1e9, "#0.00"));
    SetText(Text19, BoxText(c.Trl.Line2FMax, 1e9, "#0.00"));
  }

  SetText(Text1, k.Name);
  Option_Click(k.Male ? 2 : 1);
  SetText(Text11, BoxText(k.ShortOffset, 1e-3, "#0.000"));
  SetText(Text2, BoxText(k.OpenOffset, 1e-3, "#0.000"));
  // With measured short/open data the polynomial and the inductance show as 0, and a save writes
  // those zeros. Without it a C0 of 5e-14 shows as 50 in units of 1e-15. Check4 must be settled
  // before this line.
  const bool byData = Check4.Value;
  const double caps[4] = {k.C0, k.C1, k.C2, k.C3};
  DialogControl* boxes[4] = {&Text4, &Text5, &Text6, &Text7};
  for (int i = 0; i < 4; ++i) SetText(*boxes[i], BoxText(byData ? 0.0 : caps[i], kCapUnits[i], "#0.00"));
  SetText(Text3, BoxText(byData ? 0.0 : k.ShortL, 1e-12, "#0.00"));
  SetText(Text13, BoxText(k.ShortLoss, 1.0, "#0.0"));
  SetText(Text12, BoxText(k.OpenLoss, 1.0, "#0.0"));

  const char* note = nullptr;
  // The widest case comes first, because its condition also meets the ones below. A kit with
  // short/open data alone gets no note.
  if (c.ThruFlag && k.LoadDataAvail && Check4.Value)
    note = "This kit has Short/Open, Load and Thru data. If the new kit is to have different data, uncheck and then re-check the data boxes, else leave boxes unchecked.";
  else if (c.ThruFlag && k.LoadDataAvail)
    note = "This kit has Load and Thru data. If the new kit is to have different data, uncheck and then re-check the data boxes, else leave boxes unchecked.";
  else if (c.ThruFlag)
    note = "This kit has Thru data. If the new kit is to have different data, uncheck and then re-check the thru data box, else leave box unchecked.";
  else if (k.LoadDataAvail)
    note = "This kit has Load data. If the new kit is to have different data, uncheck and then re-check the load data box, else leave box unchecked.";
  if (note) services_.prompter->Message(note, kEditorTitle, MsgButtons::OK, MsgIcon::Information);
  return true;
}

void NewCalKitController::Command6_Click() {
  if (state_.IsLibrary()) return;
  // The members are references, so writing through a copied Line still changes the dialog's own
  // boxes.
  struct Line {
    DialogControl& on;
    DialogControl& delay;
    DialogControl& fl;
    DialogControl& fh;
  };
  for (Line l : {Line{Check5, Text14, Text16, Text17}, Line{Check6, Text15, Text18, Text19}}) {
    if (!l.on.Value) {
      SetText(l.fl, "0");
      SetText(l.fh, "0");
      continue;
    }
    // A negative delay counts as 0, and a delay of 0 gives a band of 0 to 0 instead of a division
    // by zero.
    const double tau = std::max(0.0, BoxValue(l.delay.Caption)) * 1e-12;
    // The frequencies where the line's phase is 25 and 155 degrees.
    const double fl = tau > 0 ? 25.0 / (tau * 360.0) : 0.0;
    // The phase is 360 * f * tau. A delay of 10 ps gives 25 / 3.6e-9 = 6.94 GHz for the lower end
    // and 155 / 3.6e-9 = 43.06 GHz for the upper.
    const double fh = tau > 0 ? 155.0 / (tau * 360.0) : 0.0;
    SetText(l.fl, BoxText(fl, 1e9, "#0.00"));
    SetText(l.fh, BoxText(fh, 1e9, "#0.00"));
  }
}

void NewCalKitController::Command2_Click() {
  // Both ends must be above 0 and in order. The values stay in GHz, as only their order matters. A
  // line whose box is clear is not tested. Command2_Click makes these checks before SaveKitFile
  // opens its first dialog, so a bad band costs the user no file choices.
  auto bandOk = [](const DialogControl& fl, const DialogControl& fh) {
    const double lo = BoxValue(fl.Caption), hi = BoxValue(fh.Caption);
    return lo > 0 && hi > 0 && lo < hi;
  };
  if (Check5.Value && !bandOk(Text16, Text17)) {
    services_.prompter->Message(
        "TRL Standard Line 1 selected but frequency range not set or incorrect. Please check.", "",
        MsgButtons::OK, MsgIcon::None);
    return;
  }
  if (Check6.Value && !bandOk(Text18, Text19)) {
    services_.prompter->Message(
        "TRL Standard Line 2 selected but frequency range not set or incorrect. Please check.", "",
        MsgButtons::OK, MsgIcon::None);
    return;
  }
  // SaveKitFile does not test the name itself, so a caller that goes to it directly has to do this
  // first.
  if (!KitNameIsSafe(Text1.Caption)) {
    services_.prompter->Message(
        "The kit name cannot hold a double quote, a control character or any of / \\ : * ? < > |. Please change the name.",
        kSaveTitle, MsgButtons::OK, MsgIcon::Exclamation);
    return;
  }
  SaveKitFile();
}

bool NewCalKitController::ContinueAfter(const char* question) {
  return services_.prompter->Message(question, kDataTitle, MsgButtons::YesNo, MsgIcon::None) == MsgResult::Yes;
}

// Gathers the data first, then builds the record from the boxes, asks for the path and writes.
// False means that no kit file was written, whether by a cancel, a "no" after a failed step or a
// write error. Tables read on the way stay in the editor.
bool NewCalKitController::SaveKitFile() {
  Prompter& ask = *services_.prompter;
  auto choose = [&](const char* what) {
    return ask.Message(what, kSaveTitle, MsgButtons::OKCancel, MsgIcon::None) != MsgResult::Cancel;
  };
  // One data step: ask for the file (Cancel ends the save) and read it; a failure clears
  // the box and its read flag and asks whether to go on without the data.
  using Reader = int (NewCalKitController::*)();
  // True means "go on", not "data read": after a failure and a "yes" the box is clear, and the kit
  // is saved without that data. A null prompt skips the first question, for a step that needs no
  // file.
  auto step = [&](DialogControl& box, bool& read, const char* prompt, Reader reader, const char* question) {
    if (prompt && !choose(prompt)) return false;
    if ((this->*reader)() == 0) return true;
    box.Value = false;
    read = false;
    return ContinueAfter(question);
  };
  if (Check1.Value && !EditorLoadRead &&
      !step(Check1, EditorLoadRead, "Select file holding Match Load data", &NewCalKitController::ReadLoadDataFile,
            "Error reading Load data. Continue?"))
    return false;
  if (Check2.Value && !EditorThruRead &&
      !step(Check2, EditorThruRead, "Select file holding Thru Standard data",
            &NewCalKitController::ReadThruDataFile, "Error reading Thru data. Continue?"))
    return false;
  // The model is computed anew at each save, because its three boxes may have changed. It fills
  // the same table as the thru file, so with both boxes ticked the computed values are saved.
  if (Check3.Value && !step(Check3, EditorThruRead, nullptr, &NewCalKitController::ComputeIdealThru,
                            "Error computing Thru data. Continue?"))
    return false;
  if (Check4.Value && !EditorShortOpenRead) {
    if (!step(Check4, EditorShortOpenRead, "Select file holding Short Standard data",
              &NewCalKitController::ReadShortDataFile, "Error reading Short data. Continue?"))
      return false;
    // Without the short the kit carries no short/open data: the open is not asked for.
    if (Check4.Value &&
        !step(Check4, EditorShortOpenRead, "Now select file holding Open Standard data",
              &NewCalKitController::ReadOpenDataFile, "Error reading Open data. Continue?"))
      return false;
  }

  KitFileContents c;
  CalKitDef& k = c.kit;
  k.Name = Text1.Caption;
  // Male is the fallback: with neither option set the kit is saved as male.
  k.Male = !Option1.Value;
  const DialogControl* capBoxes[4] = {&Text4, &Text5, &Text6, &Text7};
  double* caps[4] = {&k.C0, &k.C1, &k.C2, &k.C3};
  for (int i = 0; i < 4; ++i) *caps[i] = BoxValue(capBoxes[i]->Caption) * kCapUnits[i];
  // Turns millimetres into metres as a float: "5" gives 0.005. A number too large for a float
  // gives 0.
  auto len = [](const DialogControl& box) {
    auto v = CSng(BoxValue(box.Caption) / 1000.0);
    return v.ok() ? v.value : 0.0f;
  };
  k.ShortOffset = len(Text11);
  // The delay comes from the offset after rounding to float, so the two saved values agree. An
  // offset of 5 mm gives about 16.7 ps.
  k.ShortDelay = static_cast<double>(k.ShortOffset) / kSpeedOfLight;
  k.ShortL = BoxValue(Text3.Caption) * 1e-12;
  k.OpenOffset = len(Text2);
  k.OpenDelay = static_cast<double>(k.OpenOffset) / kSpeedOfLight;
  k.OpenLoss = BoxValue(Text12.Caption);
  k.ShortLoss = BoxValue(Text13.Caption);

  FileDialogSpec spec;
  spec.filter = kKitFileFilter;
  spec.filterIndex = 2;
  spec.initialDir = state_.folders.CalKitsFolder;
  spec.fileName = ProposedFileName(Text1.Caption);
  spec.defaultExt = "kit";
  spec.overwritePrompt = true;
  auto path = ask.SaveFile(spec);
  if (!path) return false;

  // The tables are copied whether or not their boxes are ticked; the flags beside them say which
  // ones count.
  k.LoadDataAvail = Check1.Value;
  k.LoadData = EditorLoadTable;
  // Either source sets the flag, since both fill EditorThruTable.
  c.ThruFlag = Check2.Value || Check3.Value;
  c.Thru = EditorThruTable;
  k.ShortOpenByData = Check4.Value;
  k.ShortData = EditorShortTable;
  k.OpenData = EditorOpenTable;
  // One ticked line is enough to write the section, and both bands then go into it as their boxes
  // stand.
  c.HasTrl = Check5.Value || Check6.Value;
  c.Trl.Line1FMin = BoxValue(Text16.Caption) * 1e9;
  c.Trl.Line1FMax = BoxValue(Text17.Caption) * 1e9;
  c.Trl.Line2FMin = BoxValue(Text18.Caption) * 1e9;
  c.Trl.Line2FMax = BoxValue(Text19.Caption) * 1e9;
  c.Trl.ReflectOpen = !Option3.Value;

  auto w = WriteFileReplacing(*path, WriteEditorKitFile(c));
  if (!w.ok) {
    ask.Message(w.error, "Load Cal", MsgButtons::OK, MsgIcon::Exclamation);
    return false;
  }
  return true;
}

std::optional<std::string> NewCalKitController::ChooseDataFile(const std::string& startFolder) {
  FileDialogSpec spec;
  spec.filter = kDataFileFilter;
  spec.filterIndex = 2;
  spec.initialDir = startFolder;
  spec.overwritePrompt = false;
  return services_.prompter->OpenFile(spec);
}

// Cancel gives 1 without a message, so SaveKitFile treats it like a failed read: it clears the box
// and asks whether to go on. The parsers change `target` only on success, so earlier data survives
// a bad file.
template <class Table, class Parse>
int NewCalKitController::ReadDataFile(Table& target, Parse parse, const char* title, bool libraryFolder) {
  auto path = ChooseDataFile(libraryFolder && state_.IsLibrary() ? std::string(kLibraryStandardDataFolder)
                                                                   : state_.folders.DataFolder);
  if (!path) return 1;
  std::string bytes;
  auto r = ReadWholeFile(*path, bytes);
  KitReadResult p = r.ok ? parse(bytes, target) : KitReadResult{false, r.error};
  if (!p.ok) {
    services_.prompter->Message(p.error, title, MsgButtons::OK, MsgIcon::Exclamation);
    return 1;
  }
  return 0;
}

int NewCalKitController::ReadLoadDataFile() {
  return ReadDataFile(EditorLoadTable, ParseKitDataFile, "P1 Load Cal", true);
}
int NewCalKitController::ReadOpenDataFile() { return ReadDataFile(EditorOpenTable, ParseKitDataFile, "P1 Open Cal"); }
int NewCalKitController::ReadShortDataFile() {
  return ReadDataFile(EditorShortTable, ParseKitDataFile, "P1 Short Cal");
}
int NewCalKitController::ReadThruDataFile() {
  return ReadDataFile(EditorThruTable, ParseKitThruDataFile, "P1 Load Cal", true);
}

// From 300 kHz, 200 steps end at 8.0003 GHz for the library and 8.5003 GHz otherwise. These match
// the plot widths of 8.0 and 8.5 in Command5_Click, so change them together.
double NewCalKitController::IdealThruStep() const { return state_.IsLibrary() ? 40e6 : 42.5e6; }

// fref divides the frequency under a square root, so 0 and negative values are refused here,
// before either caller computes with them. tau and fref are set even when the result is false;
// callers must test the result first.
bool NewCalKitController::ThruModelInputs(double& tau, double& fref, std::string& error) const {
  tau = (BoxValue(Text8.Caption) / 1000.0) / kSpeedOfLight;
  fref = BoxValue(Text10.Caption) * 1e9;
  if (fref == 0.0) {
    error = "Division by zero";
    return false;
  }
  if (fref < 0.0) {
    error = "Invalid procedure call or argument";
    return false;
  }
  return true;
}

int NewCalKitController::ComputeIdealThru() {
  double tau = 0.0, fref = 0.0;
  std::string error;
  ThruDataTable t;
  bool ok = ThruModelInputs(tau, fref, error);
  if (ok) {
    const double loss = BoxValue(Text9.Caption);
    // The loss in dB at fref. The starting values of 5 mm and 2.0 Gohm/s give 2e9 * 4.3429 *
    // 16.68e-12 / 50 = 0.0029 dB.
    const double k = loss * 1e9 * 4.3429 * tau / 50.0;
    for (int i = 0; i < kKitTableRows && ok; ++i) {
      const double f = 300000.0 + i * IdealThruStep();
      // Loss grows with the square root of frequency: at four times fref it is twice k.
      const double lossDb = -k * std::sqrt(f / fref);
      const double mag = std::pow(10.0, lossDb / 20.0);
      // In radians, negative for a delay: 5 mm at 1 GHz gives about -0.105, or -6 degrees.
      const double angle = -2.0 * kPiModel * f * tau;
      // Very large box values can overflow here; the check keeps infinities and NaN out of the
      // table.
      if (!std::isfinite(mag) || !std::isfinite(angle)) {
        error = "Overflow";
        ok = false;
        break;
      }
      t.Freq[i] = static_cast<float>(f);
      PolarToRect(mag, angle, t.S21Re[i], t.S21Im[i]);
      // The line is the same in both directions, so S12 repeats S21.
      t.S12Re[i] = t.S21Re[i];
      t.S12Im[i] = t.S21Im[i];
    }
  }
  if (!ok) {
    services_.prompter->Message(error, kModelTitle, MsgButtons::OK, MsgIcon::Exclamation);
    return 1;
  }
  // Stored only after all 201 points worked, so a failure keeps the earlier thru data.
  EditorThruTable = t;
  return 0;
}

// Only draws the curve: it neither stores a thru table nor ticks Check3. The inputs are tested
// before PreparePlot, so bad values leave the old curve standing.
void NewCalKitController::Command5_Click() {
  double tau = 0.0, fref = 0.0;
  std::string error;
  if (!ThruModelInputs(tau, fref, error)) {
    services_.prompter->Message(error, kModelTitle, MsgButtons::OK, MsgIcon::Exclamation);
    return;
  }
  const double b = BoxValue(Text9.Caption) * 1e9 * tau / 100.0;
  // The library's "Show response" plots the model's loss in dB as the ideal thru has it.
  const double k = BoxValue(Text9.Caption) * 1e9 * 4.3429 * tau / 50.0;
  PreparePlot(state_.IsLibrary() ? 8.0 : 8.5);
  // PreparePlot returns quietly without a plot, but the loop below would use the null pointer.
  if (!graph_) return;
  for (int i = 0; i < kKitTableRows; ++i) {
    const double f = 300000.0 + i * IdealThruStep();
    // Both branches describe the same loss. With b = loss * tau / 100, the factor 20 / ln(10) =
    // 8.686 turns the exponent into dB, which equals 4.343 / 50 in k. At fref the starting values
    // give -0.0029 dB either way.
    const double y = state_.IsLibrary() ? -k * std::sqrt(f / fref)
                                        : 20.0 * Log10Floor(std::exp(-b * std::sqrt(f / fref)));
    graph_->PlotXY(0, f / 1e9, y);
  }
}

}  // namespace vorn
