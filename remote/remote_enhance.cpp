/*
 * Applies one setting per call, chosen by keyword, and sends the receiver set-up command.
 * SetEnhance converts the value in the way its keyword needs, checks the range, then writes the
 * session's state; bandwidth, power and synthesizer dwell also involve the analyser. The
 * time-domain texts go to two parsers that check everything before storing anything, so a refused
 * text leaves the former settings whole.
 */
#include "remote/remote_enhance.h"

#include <cmath>
#include <vector>

#include "app/identity.h"
#include "base/byte_string.h"
#include "base/text_number.h"
#include "remote/remote_call.h"
#include "remote/remote_embedding.h"
#include "remote/remote_plan.h"
#include "state/cal_in_force.h"

namespace vorn::remote {
namespace {

// Keeps empty items: "a,,b" gives three, and an empty text gives one empty item.
std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> items(1);
  for (char c : text) {
    if (c == ',') items.emplace_back();
    else items.back() += c;
  }
  return items;
}

std::string Trim(const std::string& t) {
  const size_t a = t.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  return t.substr(a, t.find_last_not_of(' ') - a + 1);
}

}  // namespace

std::string SetTimeDomainSpan(TimeDomainState& td, const std::string& text) {
  const std::vector<std::string> items = Split(text);
  if (items.size() != 2) return "Error";
  const Converted<float> start = CSng(items[0]), stop = CSng(items[1]);
  if (!start.ok() || !stop.ok()) return "Error";
  const float span = stop.value - start.value;
  // Limits are in ns, and the negated test also refuses NaN. "0,102.3" passes and gives a step of
  // 102.3 / 1023 = 0.1 ns.
  if (!(stop.value > start.value && start.value >= -5.0f && span <= 166.667f)) return "Error";
  td.TDStartNs = start.value;
  td.TDStopNs = stop.value;
  td.TDStepNs = span / 1023.0f;
  return "OK";
}

// The termination comes first, its resistance follows only for "RES", then the window and the
// Kaiser order. "RES,50,KAISERB,6" sets 50 ohms and order 6; in "AUTO,KAISERB,6" the window is
// already the second item. Windows other than Kaiser store order 0, and terminations other than
// "Res" store 0 ohms.
std::string SetTimeDomainMode(TimeDomainState& td, const std::string& text) {
  const std::vector<std::string> items = Split(text);
  if (items.size() < 3 || items.size() > 5) return "Error";
  const std::string term = Upper(Trim(items[0]));
  std::string termination;
  if (term == "AUTO") termination = "Auto";
  else if (term == "SHORT") termination = "Short";
  else if (term == "OPEN") termination = "Open";
  else if (term == "RES") termination = "Res";
  else return "Error";
  // Index of the window item, moved on by one when a resistance stands before it.
  size_t w = 1;
  float ohms = 0.0f;
  if (termination == "Res") {
    const Converted<float> r = CSng(items[1]);
    if (!r.ok() || r.value < 0.0f) return "Error";
    ohms = r.value;
    w = 2;
  }
  const std::string win = Upper(items[w]);
  std::string window;
  if (win == "RECT") window = "Rect";
  else if (win == "RAISEDCOS") window = "RaisedCos";
  else if (win == "KAISERB") window = "KaiserB";
  else return "Error";
  int order = 0;
  if (window == "KaiserB") {
    // A Kaiser-Bessel window without its order is refused like a bad order.
    if (w + 1 >= items.size()) return "Error";
    const Converted<float> k = CSng(items[w + 1]);
    // The range is checked before rounding, so 10.4 is refused and not taken as 10. Halves go to
    // the even number: 2.5 becomes 2.
    if (!k.ok() || !(k.value >= 1.0f && k.value <= 10.0f)) return "Error";
    order = static_cast<int>(RoundHalfEven(k.value));
  }
  td.TDTermination = termination;
  td.TDWindow = window;
  td.TDTermOhms = ohms;
  td.KaiserOrder = order;
  return "OK";
}

void SetSynthDwell(Session& s, int ms) {
  std::string version;
  ReadFirmwareVersion(s.link(), s.state(), version);
  // The version is compared as text, and an empty one sorts below "1.7", so nothing is sent then.
  if (version < "1.7") return;
  // The value travels as a single byte after the command letters, hence the limit to 0..255.
  const int v = ms < 0 ? 0 : (ms > 255 ? 255 : ms);
  s.link().SendUSB("Yd" + ByteString({v}));
  s.state().settings.ExtraSynthSettling = v;
  s.link().WaitAck();
}

std::string SetEnhance(Session& s, const VornVariant& keyword, const VornVariant& value) {
  // The keywords that only change stored settings need an analyser as well.
  if (s.lib().InstrumentFound == 0) return "Error";
  VnaState& st = s.state();
  const std::string key = Upper(ToText(keyword));
  if (key == "AVER") {
    const int16_t k = Must(ToInt16(value));
    if (k < 1 || k > 254) return "Error";
    st.plan.NumAverages = k;
    s.settings().RestartAveraging();
    return "OK";
  }
  if (key == "EFFD") {
    const double k = Val(ToText(value));
    if (!(k >= 1.0 && k <= 50.0)) {
      // Unlike the other range checks here, a refusal changes the state: the dielectric constant
      // goes back to 1.
      st.enh.EffDielectric = 1.0f;
      return "Error";
    }
    st.enh.EffDielectric = static_cast<float>(k);
    return "OK";
  }
  if (key == "SMOO") {
    const float k = Must(ToRangedSingle(value));
    if (!(k >= 0.0f && k <= 10.0f)) return "Error";
    // Rounding decides whether smoothing is on: 0.5 rounds to 0 and turns it off, 0.6 rounds to 1
    // and turns it on. The two flags are kept opposite.
    st.smoothing.SmoothingPercent = static_cast<int>(RoundHalfEven(k));
    st.smoothing.SmoothOn = st.smoothing.SmoothingPercent > 0;
    st.smoothing.SmoothOff = !st.smoothing.SmoothOn;
    return "OK";
  }
  if (key == "BW") {
    const int index = BandwidthIndexOf(Must(ToInt32(value)));
    if (index < 0) return "Invalid parameter";
    s.settings().SetIFBandwidth(index);
    return NoAnswer(s) ? kNoResponse : "OK";
  }
  if (key == "SYNDWELL") {
    const int16_t k = Must(ToInt16(value));
    if (k < 0 || k > 255) return "Invalid parameter";
    SetSynthDwell(s, k);
    return "OK";
  }
  if (key == "POWR") {
    const float k = Must(ToRangedSingle(value));
    // Levels above 6 are accepted only when the plan starts at or below 3 GHz, and no level is
    // accepted before a sweep is set.
    if (!(k >= -20.0f && k <= 10.0f) || (k > 6.0f && st.plan.StartFreq > 3e9) || !st.run.SweepSet)
      return "Error";
    st.plan.Port1Level = k;
    s.settings().SetPort1LevelPlan(st.settings.LevelPlanByte);
    return NoAnswer(s) ? kNoResponse : "OK";
  }
  if (key == "DEM1") return LoadEmbeddingNetwork(s, 0, ToText(value));
  if (key == "DEM2") return LoadEmbeddingNetwork(s, 1, ToText(value));
  if (key == "APPLYDEM") {
    // Any text other than "ON" turns de-embedding off.
    st.enh.DeembedOn = Upper(ToText(value)) == "ON";
    return "OK";
  }
  if (key == "TDTIME") return SetTimeDomainSpan(st.td, ToText(value));
  if (key == "TDP") return SetTimeDomainMode(st.td, ToText(value));
  return "Error";
}

std::string SetRXQ(Session& s) {
  // The analyser is asked first, so a missing answer is reported even when no sweep is set. The
  // two commands differ only in letter case, which must be kept.
  if (s.link().CheckInstrument() == "E") return kNoResponse;
  if (!s.state().run.SweepSet) return "No sweep set";
  s.link().SendUSB(IsTwoPort(CalInForceOf(s.state().cal)) ? "YE" : "Ye");
  return "OK";
}

}  // namespace vorn::remote
