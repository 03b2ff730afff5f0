// Seeded random sequences of the library's methods on the simulated analyser: every
// method, in random order, with arguments good and bad. After every call:
//  - an answer that reports a failure left the state as it was;
//  - a calibration in force that is new since the last check survives SaveCal and a
//    LoadCal into a new state (another object's), with its type, plan and terms.
// The number of calls per seed is VORN_RANDOM_CALLS when set (the sanitizer build sets
// fewer).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "state/cal_in_force.h"
#include "remote/remote_info.h"
#include "remote/tests/remote_calibration_rig.h"

namespace vorn::remote::test {
namespace {

#ifndef VORN_RANDOM_CALLS
#define VORN_RANDOM_CALLS 1500
#endif

int CallsPerSeed() {
  if (const char* env = std::getenv("VORN_RANDOM_CALLS")) return std::max(1, std::atoi(env));
  return VORN_RANDOM_CALLS;
}

// Answers that report a failure.
bool IsFailure(const std::string& answer) {
  for (const char* start : {"Error", "Invalid", "No Response", "No cal", "No valid cal", "No calibration",
                            "Sweep Not Set", "Tests not performed", "I/O File Error", "Close Failed",
                            "Open Failed"})
    if (answer.rfind(start, 0) == 0) return true;
  return false;
}

// Sums over the first `points` entries of every working or stored error term.
std::vector<double> TermSums(const ErrorTermSet& e, bool stored, std::size_t points = 128) {
  std::vector<double> sums;
  auto add = [&](const PointArray& a) {
    double sum = 0.0, weighted = 0.0;
    for (std::size_t i = 0; i < std::min(a.size(), points); ++i) {
      sum += a[i];
      weighted += a[i] * static_cast<double>(i + 1);
    }
    sums.push_back(sum);
    sums.push_back(weighted);
  };
#define VORN_SUM_TERM(n)     \
  if (stored) {              \
    add(e.OrigErr##n##Re);   \
    add(e.OrigErr##n##Im);   \
  } else {                   \
    add(e.Err##n##Re);       \
    add(e.Err##n##Im);       \
  }
  VORN_ERROR_TERMS(VORN_SUM_TERM)
#undef VORN_SUM_TERM
  return sums;
}

// The terms in the order of TermSums (two sums for each real and imaginary part).
std::string TermName(std::size_t sum) {
  static const std::vector<std::string> kNames = {
#define VORN_TERM_NAME(n) #n,
      VORN_ERROR_TERMS(VORN_TERM_NAME)
#undef VORN_TERM_NAME
  };
  const std::size_t term = sum / 4;
  return term < kNames.size() ? kNames[term] + (sum % 4 < 2 ? "Re" : "Im") : "?";
}

std::string TermDigest(const ErrorTermSet& e, bool stored) {
  std::ostringstream out;
  out.precision(17);
  for (const double v : TermSums(e, stored)) out << v << ' ';
  return out.str();
}

// What a client can see of the state without asking the analyser, and the terms.
std::string Snapshot(Session& s) {
  std::string all;
  for (const std::string_view key : InfoKeywords()) {
    // The analyser's answers, and the flag that reports the latest failure.
    if (key == "MODEL" || key == "SN" || key == "HWSN" || key == "STAT" || key == "TEMP" || key == "ERRFLAG")
      continue;
    all += std::string(key) + "=" + GetInfo(s, std::string(key)) + "\n";
  }
  all += "timeout=" + std::to_string(s.state().settings.TriggerTimeoutMs) + "\n";
  return all + TermDigest(s.state().err, false) + "\n" + TermDigest(s.state().err, true);
}

// What SaveCal and LoadCal carry of a calibration in force: its type, level and plan,
// and its stored terms (the file keeps them to 15 significant digits or so).
struct Calibration {
  std::string text;
  std::vector<double> terms;
  bool operator==(const Calibration&) const = default;
};

Calibration CalibrationOf(Session& s) {
  Calibration c;
  for (const char* key : {"CALTYPE", "CALPOWER", "CFREQPLAN"}) c.text += std::string(key) + "=" + GetInfo(s, key) + " ";
  const VnaState& v = s.state();
  ErrorTermSet e = v.err;
  // A plain isolation measured in this session is in force as the isolation terms; the
  // file carries it as the base terms, which a new session's sweeps take for it.
  const CalInForce k = CalInForceOf(v.cal);
  if ((k == CalInForce::TwelveTerm || k == CalInForce::UnknownThru) && v.cal.EnhancedIso != 1 &&
      v.cal.EnhIsoMeasured) {
    e.OrigErrIf0Re = e.OrigErrIfRe;
    e.OrigErrIf0Im = e.OrigErrIfIm;
    e.OrigErrIr0Re = e.OrigErrIrRe;
    e.OrigErrIr0Im = e.OrigErrIrIm;
  }
  c.terms = TermSums(e, true, static_cast<std::size_t>(std::max<int>(0, e.OrigNumPoints)));
  return c;
}

// The terms that differ by more than the file's precision.
std::string TermsApart(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.size() != b.size()) return "sizes";
  std::string apart;
  for (std::size_t k = 0; k < a.size(); k += 2)
    if (std::fabs(a[k] - b[k]) > 1e-11 * std::max({1.0, std::fabs(a[k]), std::fabs(b[k])}) ||
        std::fabs(a[k + 1] - b[k + 1]) > 1e-11 * std::max({1.0, std::fabs(a[k + 1]), std::fabs(b[k + 1])}))
      apart += " " + TermName(k);
  return apart;
}

struct Move {
  const char* method;
  std::function<std::vector<VornVariant>()> args;
};

class RandomSequence {
public:
  explicit RandomSequence(unsigned seed) : rng_(seed) {
    // The kit's line for TRL covers the analyser's range.
    r_.st().kitLines.KitLine1FMin = 300e3;
    r_.st().kitLines.KitLine1FMax = 8.5e9;
  }

  void Run(int calls) {
    const std::vector<Move> moves = Moves();
    // Calibration steps and their Apply come up more often than the other methods, so that
    // calibrations are made and broken off all along a sequence.
    std::vector<double> weights;
    for (const Move& m : moves) {
      const std::string name = m.method;
      // The analyser is closed now and then and soon opened again.
      weights.push_back(name == "MeasCal"     ? 8.0
                        : name == "AppCal"    ? 3.0
                        : name == "ReOpenUSB" ? 2.0
                        : name == "CloseVNA"  ? 0.3
                                              : 1.0);
    }
    std::discrete_distribution<std::size_t> pick(weights.begin(), weights.end());
    for (int k = 0; k < calls && !::testing::Test::HasFatalFailure(); ++k) {
      const Move& m = moves[pick(rng_)];
      std::vector<VornVariant> args = m.args();
      if (std::string(m.method) == "MeasCal") Connect(args[1].text);
      const std::string before = Snapshot(r_.s());
      VornCallStatus status = VORN_CALL_OK;
      const std::string answer = Call(r_.s(), m.method, args, &status);
      const std::string trace = "call " + std::to_string(k) + ": " + Describe(m.method, args) + " -> " + answer;
      if (status != VORN_CALL_OK || IsFailure(answer)) {
        EXPECT_EQ(Snapshot(r_.s()), before) << trace;
      }
      // An applied calibration: the next steps begin another.
      if (std::string(m.method) == "AppCal" && answer == "OK") type_.clear();
      CheckRoundTrip(trace);
    }
  }

private:
  // Arguments.
  double Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  template <class T>
  const T& OneOf(const std::vector<T>& v) {
    return v[static_cast<std::size_t>(Int(0, static_cast<int>(v.size()) - 1))];
  }
  VornVariant Text(const std::vector<std::string>& v) { return VornVariant::Text(OneOf(v)); }
  VornVariant Num(double lo, double hi) { return VornVariant::Double(Uniform(lo, hi)); }
  VornVariant Short(int lo, int hi) { return VornVariant::Int16(static_cast<int16_t>(Int(lo, hi))); }
  std::string File(const char* stem, const char* ext) {
    return (r_.docs.Path() / (std::string(stem) + std::to_string(Int(0, 2)) + ext)).string();
  }

  std::vector<Move> Moves() {
    const std::vector<std::string> params = {"S11", "S21", "S12", "S22", "s21", "X"};
    const std::vector<std::string> types = {"LOGMAG", "PHASE", "REAL", "IMAG", "SWR", "GD", "Z", "NONE"};
    const std::vector<std::string> calTypes = {"S11", "S21", "S11+S21", "ALL", "ALLN", "ALLUT", "TRL", "ALLTRL", "NONE"};
    const std::vector<std::string> standards = {"OPEN",          "SHORT",         "LOAD",          "THRU",
                                                "ISOLATION",     "ISOLATION0",    "ISOLATION1",    "REFLECT",
                                                "SHORTP1OPENP2", "OPENP1SHORTP2", "LOADP1SHORTP2", "LOADP2SHORTP1",
                                                "LINE1",         "LINE2",         "NONE"};
    const std::vector<std::string> keywords = {"AVERSET", "CALTYPE", "FREQPLAN", "CFREQPLAN", "KITD1", "TEMP", "NONE"};
    auto none = [] { return std::vector<VornVariant>{}; };
    return {
        {"DLLVer", none},
        {"FND", none},
        {"ReOpenUSB", none},
        {"FNDSN", [=, this] { return std::vector<VornVariant>{Text({"VNA00123", "NOPE", ""})}; }},
        {"CloseVNA", none},
        {"InsDiag", none},
        {"ResetErr", none},
        {"InitVar", none},
        {"SelectKit", [=, this] { return std::vector<VornVariant>{VornVariant::Text(File("kit", ".kit")), Short(0, 3)}; }},
        {"SelectSigGen", none},
        {"InitialisePhaseMeter", [=, this] { return std::vector<VornVariant>{Num(-10, 2000), Num(-5, 20)}; }},
        {"MeasurePhase", [=, this] { return std::vector<VornVariant>{Text({"Single", "Avg", "X"}), Text({"P1", "P2", "X"})}; }},
        {"SetSigGen", [=, this] { return std::vector<VornVariant>{Text({"CW", "X"}), Num(-10, 9000), Num(-30, 12), Text({"PORT1", "PORT2"})}; }},
        {"SetKit",
         [=, this] {
           return std::vector<VornVariant>{
               Text({"Kit A", "Kit B"}), Text({"Male", "Female", "X"}), Num(-5, 50), Num(-5, 50), Num(-10, 100),
               Num(-10, 10),  Num(-1, 1), Num(-1, 1), Num(-10, 100), Num(-1, 5), Num(-1, 5), Short(0, 3),
               Text({"", "X"}), Text({""}), Text({"", "X"}), Text({""})};
         }},
        {"SelectCal", [=, this] { return std::vector<VornVariant>{VornVariant::Text(File("sel", ".cal"))}; }},
        {"SelectSOT", none},
        {"SOT_CopySweep", [=, this] { return std::vector<VornVariant>{Short(-1, 20), Text(params)}; }},
        {"SOTMeasure", [=, this] { return std::vector<VornVariant>{Num(-1, 4), Text({"Free", "Positive", "X"}), Text(params), Num(0, 50)}; }},
        {"SOT_SaveData",
         [=, this] {
           return std::vector<VornVariant>{VornVariant::Text(r_.docs.Path().string()), Text({"S21", "null,S21"}),
                                           Text({"LogMag", "Touch", "X"}), Text({"Single", "X"}), Num(-1, 3)};
         }},
        {"SetCWmode", [=, this] { return std::vector<VornVariant>{Num(-100, 9000), Num(-5, 60), Num(-25, 12), Num(0, 230)}; }},
        {"SetFreqPlan", [=, this] { return std::vector<VornVariant>{Num(-1, 1200), Num(-1, 40), Num(0, 60), Num(-22, 12), VornVariant::Double(OneOf(std::vector<double>{1000, 10000, 5, 1e6}))}; }},
        {"SetTrig", [=, this] { return std::vector<VornVariant>{Text({"Free", "Positive", "Negative", "free"}), Num(-10, 2e6)}; }},
        {"SetECal", [=, this] { return std::vector<VornVariant>{Text({"S11", "ALL", "X"}), Text({"1", "X"})}; }},
        {"PulseTrigOut", none},
        {"GetInfo", [=, this] { return std::vector<VornVariant>{Text(keywords)}; }},
        {"SetEnhance", [=, this] { return std::vector<VornVariant>{Text({"AVE", "SMO", "BW", "X"}), Num(-2, 300)}; }},
        {"GetData", [=, this] { return std::vector<VornVariant>{Text(params), Text(types), Num(-1, 60)}; }},
        {"GetMem", [=, this] { return std::vector<VornVariant>{Text(params), Text(types), Num(-1, 60)}; }},
        {"FndPt",
         [=, this] {
           return std::vector<VornVariant>{Num(-10, 1200), Text(params), Text(types), Text({"NORMAL", "PK", "MIN", "-3DB", "X"})};
         }},
        {"AppMemMath", [=, this] { return std::vector<VornVariant>{Text(params), Text({"DIV", "SUB", "OFF", "X"})}; }},
        {"SaveToMem", [=, this] { return std::vector<VornVariant>{Text(params)}; }},
        {"Measure", [=, this] { return std::vector<VornVariant>{Text({"S21", "S11", "ALL", "S11S21", "X"})}; }},
        {"SaveCal", [=, this] { return std::vector<VornVariant>{VornVariant::Text(File("seq", ".cal"))}; }},
        {"LoadCal", [=, this] { return std::vector<VornVariant>{VornVariant::Text(File("seq", ".cal"))}; }},
        // A calibration's steps, mostly those of its type, then its Apply.
        {"MeasCal", [=, this] { return CalStep(standards); }},
        {"AppCal", [=, this] { return std::vector<VornVariant>{Int(0, 4) ? VornVariant::Text(Applied(type_)) : Text(calTypes)}; }},
        {"SelectP1dB", none},
        {"SelectAMPM", none},
        {"SelectMixerFrm", none},
        {"SelectSaveMeas", none},
        {"SaveKit", [=, this] { return std::vector<VornVariant>{VornVariant::Text(File("kit", ".kit")), Short(0, 3)}; }},
        {"SetRefLoss", [=, this] { return std::vector<VornVariant>{Text({"P1", "P2", "X"}), Num(-2, 5)}; }},
        {"SetRef", [=, this] { return std::vector<VornVariant>{Text({"P1", "P2", "X"}), Num(-50, 50)}; }},
        {"DoP1dBCal", [=, this] { return std::vector<VornVariant>{Num(0, 20), Num(0, 20), Num(-10, 1100)}; }},
        {"DoP1dBMeas", none},
        {"DoAMPMCal", [=, this] { return std::vector<VornVariant>{Num(0, 20), Num(0, 20), Num(-10, 1100)}; }},
        {"DoAMPMMeas", [=, this] { return std::vector<VornVariant>{Num(-70, 40)}; }},
        {"SetRXQ", none},
        {"SetSysZo", [=, this] { return std::vector<VornVariant>{Short(-5, 100), VornVariant::Bool(Int(0, 1) == 1)}; }},
        {"SetLimits",
         [=, this] {
           return std::vector<VornVariant>{Short(0, 6), Text(params), Num(-10, 1200), Num(-10, 1200), Num(-50, 10), Num(-50, 10)};
         }},
        {"ZConversion",
         [=, this] {
           std::vector<VornVariant> a = {Num(-10, 100), Num(-10, 100)};
           for (int k = 0; k < 8; ++k) a.push_back(Num(-1, 1));
           return a;
         }},
        {"TestLimits", [=, this] { return std::vector<VornVariant>{Text(params), Num(-10, 1200), Num(-10, 1200), Text(types)}; }},
        {"SelectPhaseMeter", none},
    };
  }

  // A MeasCal: now and then another calibration type, mostly a standard of the type
  // (now and then any).
  std::vector<VornVariant> CalStep(const std::vector<std::string>& anyStandard) {
    struct Type {
      const char* name;
      std::vector<std::string> standards;
    };
    static const std::vector<Type> kTypes = {
        {"S11", {"OPEN", "SHORT", "LOAD"}},
        {"S21", {"THRU", "ISOLATION"}},
        {"S11+S21", {"OPEN", "SHORT", "LOAD", "THRU", "ISOLATION"}},
        {"ALL", {"OPEN", "SHORT", "LOAD", "THRU", "ISOLATION0", "ISOLATION1"}},
        {"ALLUT", {"SHORTP1OPENP2", "OPENP1SHORTP2", "LOADP1SHORTP2", "LOADP2SHORTP1", "THRU"}},
        {"TRL", {"THRU", "REFLECT", "LOAD", "LINE1", "LINE2", "ISOLATION"}},
    };
    if (type_.empty() || Int(0, 24) == 0) type_ = OneOf(kTypes).name;
    const Type* t = &kTypes[0];
    for (const Type& k : kTypes)
      if (type_ == k.name) t = &k;
    const std::string standard = Int(0, 9) == 0 ? OneOf(anyStandard) : OneOf(t->standards);
    // Now and then a type of another list (the one-kit "ALLN" needs a thru the kit has no
    // data for), or one that is none.
    static const std::vector<std::string> kOthers = {"ALLN", "ALLTRL", "NONE"};
    return {VornVariant::Text(Int(0, 19) == 0 ? OneOf(kOthers) : type_), VornVariant::Text(standard)};
  }
  // The Apply keyword of a measured type.
  static std::string Applied(const std::string& measured) { return measured == "TRL" ? "ALLTRL" : measured; }

  // What a calibration step of that standard has connected.
  void Connect(const std::string& standard) {
    if (standard == "THRU") return r_.Device([](double) { return sim::Thru(); });
    if (standard == "LINE1" || standard == "LINE2")
      return r_.Device([](double f) {
        sim::LineSpec ls;
        ls.lengthM = 0.03;
        return sim::Line(ls, f);
      });
    r_.StandardsFor(standard);
  }

  static std::string Describe(const char* method, const std::vector<VornVariant>& args) {
    std::ostringstream out;
    out << method << '(';
    for (std::size_t k = 0; k < args.size(); ++k) {
      if (k) out << ", ";
      const VornVariant& a = args[k];
      if (a.type == VORN_VT_BSTR) out << '"' << a.text << '"';
      else if (a.type == VORN_VT_R8) out << a.d;
      else out << a.i;
    }
    return out.str() + ')';
  }

  // A calibration in force that is new since the last check: saved, and loaded into a
  // new state, it is the same calibration.
  void CheckRoundTrip(const std::string& trace) {
    Session& s = r_.s();
    const std::string type = GetInfo(s, "CALTYPE");
    if (type == "UnCal") return;
    const Calibration cal = CalibrationOf(s);
    if (cal == lastRoundTrip_) return;
    lastRoundTrip_ = cal;
    const std::string before = Snapshot(s);
    const std::string file = (r_.docs.Path() / "roundtrip.cal").string();
    ASSERT_EQ(Call(s, "SaveCal", {VornVariant::Text(file)}), "OK") << trace;
    EXPECT_EQ(Snapshot(s), before) << "SaveCal changed the state after " << trace;
    Session fresh(r_.driver, r_.clock);
    const std::string loaded = Call(fresh, "LoadCal", {VornVariant::Text(file)});
    EXPECT_EQ(loaded, "OK") << trace;
    if (loaded == "OK") {
      const Calibration back = CalibrationOf(fresh);
      EXPECT_EQ(back.text, cal.text) << trace;
      // The error boxes belong to the unknown thru alone; another type keeps those of an
      // earlier calibration in the state, but not in its file.
      std::string apart = TermsApart(back.terms, cal.terms);
      if (type != "12 Term (U/T)") {
        std::string own;
        std::istringstream names(apart);
        for (std::string n; names >> n;)
          if (n.rfind("Box", 0) != 0) own += " " + n;
        apart = own;
      }
      EXPECT_EQ(apart, "") << trace;
    }
    ++roundTrips_;
  }

public:
  int roundTrips_ = 0;

private:
  std::mt19937 rng_;
  RemoteCalRig r_;
  Calibration lastRoundTrip_;
  std::string type_;  // the calibration type being measured
};

TEST(RemoteRandomSequence, ErrorsChangeNothingAndCalibrationsSurviveTheirFile) {
  int roundTrips = 0;
  std::vector<unsigned> seeds = {1u, 2u, 3u};
  if (const char* env = std::getenv("VORN_RANDOM_SEEDS")) {
    seeds.clear();
    for (unsigned k = 1; k <= static_cast<unsigned>(std::atoi(env)); ++k) seeds.push_back(k);
  }
  for (const unsigned seed : seeds) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    RandomSequence sequence(seed);
    sequence.Run(CallsPerSeed());
    roundTrips += sequence.roundTrips_;
  }
  // The sequences make calibrations to check.
  EXPECT_GT(roundTrips, 0);
  RecordProperty("roundTrips", roundTrips);
}

}  // namespace
}  // namespace vorn::remote::test
