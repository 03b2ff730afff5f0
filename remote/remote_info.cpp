/*
 * Answers the library's read-back requests: GetInfo finds a keyword in one fixed table, runs the
 * function beside it on the session and returns its text. Many rows only format what the session's
 * state holds, while those for the serial number, the temperature and the alive test also work
 * through the analyser's link. Answers of several values are mostly built with List, and the order
 * of its calls is the order a client reads. An unknown keyword gives "Error", the same word some
 * rows use for a value they cannot supply.
 */
#include "remote/remote_info.h"

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string_view>

#include "app/identity.h"
#include "base/number_text.h"
#include "remote/remote_call.h"
#include "remote/remote_connection.h"
#include "remote/remote_plan.h"
#include "state/cal_in_force.h"

namespace vorn::remote {
namespace {

// Items joined by "," without blanks.
class List {
public:
  // The comma depends on text being there already, so a list has to start with a non-empty item;
  // the lists in this file start with a number. Returning the list itself lets the calls chain.
  List& Add(const std::string& item) {
    if (!text_.empty()) text_ += ',';
    text_ += item;
    return *this;
  }
  // D is for doubles and F for singles: a float 0.1 passed through D would be formatted from its
  // widened value, 0.1000000015, and not as a single.
  List& D(double v) { return Add(GeneralText(v)); }
  List& F(float v) { return Add(GeneralTextSingle(v)); }
  List& I(long long v) { return Add(IntegerText(v)); }
  const std::string& Text() const { return text_; }

private:
  std::string text_;
};

std::string Flag(bool on, const char* yes, const char* no) { return on ? yes : no; }

// Sends the row count, then frequency, real and imaginary part of each row: 1 + 3 * kKitTableRows
// items. The rows go out whether or not load data was read, which KITL1 and KITL2 tell.
std::string LoadTable(const CalKitDef& kit) {
  List l;
  l.I(kKitTableRows);
  for (int r = 0; r < kKitTableRows; ++r)
    l.F(kit.LoadData.Freq[r]).F(kit.LoadData.Re[r]).F(kit.LoadData.Im[r]);
  return l.Text();
}

// Laid out like LoadTable but with nine numbers a row: the frequency, then the real and imaginary
// parts in the order S11, S21, S12, S22.
std::string ThruTable(const ThruDataTable& t) {
  List l;
  l.I(kKitTableRows);
  for (int r = 0; r < kKitTableRows; ++r)
    l.F(t.Freq[r]).F(t.S11Re[r]).F(t.S11Im[r]).F(t.S21Re[r]).F(t.S21Im[r]).F(t.S12Re[r]).F(t.S12Im[r])
        .F(t.S22Re[r]).F(t.S22Im[r]);
  return l.Text();
}

// The items depend on the mode: a sweep gives start, stop, step, points and level, a CW plan gives
// frequency, points, level and sweep time. The point count is thus item 4 in one and item 2 in the
// other; CWMODE tells a client which to expect.
std::string FreqPlan(const VnaState& st) {
  const SweepPlan& p = st.plan;
  List l;
  if (p.CWMode) return l.D(p.StartFreq).I(p.NumPoints).F(static_cast<float>(p.Port1Level))
                     .F(static_cast<float>(p.CWTime)).Text();
  return l.D(p.StartFreq).D(p.StopFreq).D(p.StepFreq).I(p.NumPoints).F(static_cast<float>(p.Port1Level)).Text();
}

// Two items are optional and shift those after them. With "Res" at 50 ohms and "KaiserB" of order
// 6 the text ends in "Res,50,KaiserB,6"; with neither choice it has five items.
std::string TimeDomainSettings(const TimeDomainState& td) {
  List l;
  l.D(td.TDStartNs).D(td.TDStopNs).D(td.TDStepNs).Add(td.TDTermination);
  if (td.TDTermination == "Res") l.F(td.TDTermOhms);
  l.Add(td.TDWindow);
  if (td.TDWindow == "KaiserB") l.I(td.KaiserOrder);
  return l.Text();
}

// INT_MIN marks that no number came in, so a serial number of 0 is still sent as "0". Without a
// number the answer is empty, not "Error".
std::string Serial(Session& s) {
  int serial = INT_MIN;
  ReadHardwareInfo(s.state(), s.link(), s.prompter(), serial);
  return serial == INT_MIN ? "" : IntegerText(serial);
}

// The temperature just read; "Error" when the analyser sent no reading (the one stored
// stays).
std::string Temperature(Session& s) {
  // A reference, because the reading arrives in the stored setting and not as a result of the
  // call.
  float& t = s.state().settings.InstTemperature;
  const float before = t;
  // NaN cannot be mistaken for a temperature as 0 could: if it is still there after the read, no
  // reading came. The old value then has to be put back before returning.
  t = std::numeric_limits<float>::quiet_NaN();
  s.link().ReconnectIfLost();
  s.settings().ReadTemperature();
  if (std::isnan(t)) {
    t = before;
    return "Error";
  }
  return GeneralTextSingle(t);
}

// The analyser's own answer to the alive test ("R", "S" or "T"), after the link's
// test with its recovery; "E" without one.
std::string AliveAnswer(Session& s) {
  UsbLink& link = s.link();
  // A failed link test ends here, before "Q" is sent and a reply awaited.
  if (link.CheckInstrument() == "E") return "E";
  link.SendUSB("Q");
  const std::string c = link.ReadUSB(1);
  return c == "R" || c == "S" || c == "T" ? c : "E";
}

using Answer = std::function<std::string(Session&)>;
// The keyword is a view, so its text must outlive the table, as the literals in Rows do. It must
// be in upper case, because GetInfo converts the request before comparing.
struct Row {
  std::string_view keyword;
  Answer answer;
};

const KitState& Kit(Session& s) { return s.state().kit; }

// Never ended: client threads may still ask while the process ends.
const std::vector<Row>& Rows() {
  static const auto& rows = *new std::vector<Row>{
      {"AVERSET", [](Session& s) { return IntegerText(s.state().plan.NumAverages); }},
      {"SMOOSET", [](Session& s) { return IntegerText(s.state().smoothing.SmoothingPercent); }},
      {"BWSET",
       [](Session& s) {
         // A negative result becomes "Error" and is not sent as a bandwidth.
         const long hz = BandwidthHz(s.state().plan.BandwidthIndex);
         return hz < 0 ? std::string("Error") : IntegerText(hz);
       }},
      {"REFP",
       [](Session& s) {
         const EnhancementState& e = s.state().enh;
         // The length goes out divided by the root of the dielectric constant: 10 with a constant
         // of 4 gives 5. The constant follows, so a client can undo the division. The separator
         // here is ", " with a blank, unlike List.
         return ShortTextSingle(e.RefPlaneLength / std::sqrt(e.EffDielectric)) + ", " +
                ShortTextSingle(e.EffDielectric);
       }},
      {"CALTYPE", [](Session& s) { return CalTypeText(s.state()); }},
      {"CALPOWER", [](Session& s) { return IntegerText(s.state().cal.CalLevel); }},
      {"CALAVER", [](Session& s) { return IntegerText(s.state().calStep.CalNumAverages); }},
      {"CALKIT1", [](Session& s) { return Kit(s).P1().Name; }},
      {"CALKIT2", [](Session& s) { return Kit(s).P2().Name; }},
      {"KITSEX1", [](Session& s) { return Flag(Kit(s).P1().Male, "Male", "Female"); }},
      {"KITSEX2", [](Session& s) { return Flag(Kit(s).P2().Male, "Male", "Female"); }},
      {"KITC1", [](Session& s) { const CalKitDef& k = Kit(s).P1(); return List().D(k.C0).D(k.C1).D(k.C2).D(k.C3).Text(); }},
      {"KITC2", [](Session& s) { const CalKitDef& k = Kit(s).P2(); return List().D(k.C0).D(k.C1).D(k.C2).D(k.C3).Text(); }},
      {"KITIND1", [](Session& s) { return GeneralText(Kit(s).P1().ShortL); }},
      {"KITIND2", [](Session& s) { return GeneralText(Kit(s).P2().ShortL); }},
      {"KITOPENOFF1", [](Session& s) { const CalKitDef& k = Kit(s).P1(); return List().F(k.OpenOffset).F(static_cast<float>(k.OpenDelay)).Text(); }},
      {"KITOPENOFF2", [](Session& s) { const CalKitDef& k = Kit(s).P2(); return List().F(k.OpenOffset).F(static_cast<float>(k.OpenDelay)).Text(); }},
      {"KITSHORTOFF1", [](Session& s) { const CalKitDef& k = Kit(s).P1(); return List().F(k.ShortOffset).F(static_cast<float>(k.ShortDelay)).Text(); }},
      {"KITSHORTOFF2", [](Session& s) { const CalKitDef& k = Kit(s).P2(); return List().F(k.ShortOffset).F(static_cast<float>(k.ShortDelay)).Text(); }},
      {"KITOPENOFFLOSS1", [](Session& s) { return GeneralTextSingle(static_cast<float>(Kit(s).P1().OpenLoss)); }},
      {"KITOPENOFFLOSS2", [](Session& s) { return GeneralTextSingle(static_cast<float>(Kit(s).P2().OpenLoss)); }},
      {"KITSHORTOFFLOSS1", [](Session& s) { return GeneralTextSingle(static_cast<float>(Kit(s).P1().ShortLoss)); }},
      {"KITSHORTOFFLOSS2", [](Session& s) { return GeneralTextSingle(static_cast<float>(Kit(s).P2().ShortLoss)); }},
      {"KITL1", [](Session& s) { return Flag(Kit(s).P1().LoadDataRead, "1", "0"); }},
      {"KITL2", [](Session& s) { return Flag(Kit(s).P2().LoadDataRead, "1", "0"); }},
      {"KITD1", [](Session& s) { return LoadTable(Kit(s).P1()); }},
      {"KITD2", [](Session& s) { return LoadTable(Kit(s).P2()); }},
      {"KIT1T", [](Session& s) { return Flag(Kit(s).ThruDataAvail, "1", "0"); }},
      {"KIT1TD", [](Session& s) { return ThruTable(Kit(s).ThruData); }},
      {"SYSZO", [](Session& s) { return GeneralTextSingle(s.state().enh.SystemZo); }},
      {"EXMATCH", [](Session& s) { return Flag(s.state().enh.ExternalZoMatch, "1", "0"); }},
      {"DEM1", [](Session& s) { return Flag(s.state().enh.Port1NetworkLoaded, "Loaded", "Not loaded"); }},
      {"DEM2", [](Session& s) { return Flag(s.state().enh.Port2NetworkLoaded, "Loaded", "Not loaded"); }},
      {"APPLYDEM", [](Session& s) { return Flag(s.state().enh.DeembedOn, "On", "Off"); }},
      {"FREQPLAN", [](Session& s) { return FreqPlan(s.state()); }},
      {"CFREQPLAN",
       [](Session& s) {
         // This is the plan kept with the error terms, so it can differ from the one FREQPLAN
         // gives. It has five items in CW mode too, the last being the calibration's power level.
         const ErrorTermSet& e = s.state().err;
         return List().D(e.OrigStartFreq).D(e.OrigStopFreq).D(e.OrigStepFreq).I(e.OrigNumPoints)
             .I(s.state().cal.CalLevel).Text();
       }},
      {"INTERPOL", [](Session& s) { return Flag(s.state().cal.InterpolateCal, "Yes", "No"); }},
      {"MODEL", [](Session& s) { return ReadModelName(s).substr(0, 10); }},
      {"SN", Serial},
      {"HWSN", [](Session& s) { return ReadHardwareSerial(s); }},
      {"STAT", AliveAnswer},
      {"ERRFLAG", [](Session& s) { return Flag(s.lib().ErrorFlag, "Error", "OK"); }},
      {"TDP", [](Session& s) { return TimeDomainSettings(s.state().td); }},
      {"TRIG", [](Session& s) { return IntegerText(s.state().plan.TrigMode); }},
      {"CWMODE", [](Session& s) { return Flag(s.state().plan.CWMode, "True", "False"); }},
      {"TEMP", Temperature},
  };
  return rows;
}

}  // namespace

std::string CalTypeText(const VnaState& st) {
  return CalInForceText(CalInForceOf(st.cal), CalTextStyle::Library);
}

// The views point at the table's literals and stay valid as long as the process runs.
std::vector<std::string_view> InfoKeywords() {
  std::vector<std::string_view> keys;
  for (const Row& r : Rows()) keys.push_back(r.keyword);
  return keys;
}

// Letter case does not matter: "temp" finds TEMP. The first match answers, so a second row with
// the same keyword would not be reached.
std::string GetInfo(Session& s, const std::string& keyword) {
  const std::string key = Upper(keyword);
  for (const Row& r : Rows())
    if (r.keyword == key) return r.answer(s);
  return "Error";
}

}  // namespace vorn::remote
