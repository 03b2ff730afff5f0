/*
 * Computes the reflection of each calibration standard at a frequency, from splined kit tables or
 * from lumped formulas. Prepare builds a TableSplines for every table in use, and the evaluators
 * then go by whether that pointer is set, not by the kit flags. Without a spline the short and
 * open are computed as a reactance through LumpedGamma and moved behind their offset line, the
 * load is a perfect match, and the thru and module isolation are zero. Prepare therefore has to
 * run before the first evaluation wherever tables should count.
 */
#include "calibration/standard_models.h"

#include <cmath>

#include "calibration/term_access.h"
#include "instrument/numeric.h"
#include "sweep/offset_standards.h"

namespace vorn {

// 2 pi as the lumped models take it.
static constexpr double kTwoPiLumped = 6.283185307;

// One spline per table column, in the order given to Build; At picks a column by that position, so
// the two orders must match.
struct StandardModels::TableSplines {
  std::vector<CSplineObject> col;

  // Splines through the columns of a table, all on the same frequency column. False
  // (and the splines unusable) when the frequencies do not rise strictly as the
  // spline holds them, or a value does not fit a spline knot.
  template <typename T>
  bool Build(Prompter& p, const std::array<T, kKitTableRows>& freq,
             std::initializer_list<const std::array<T, kKitTableRows>*> values) {
    // The table's ends are kept in 32 bits to match the comparison in Refl. Near 3 GHz floats lie
    // 256 Hz apart, so a point 50 Hz above a 3 GHz last row rounds onto it and counts as inside.
    first = static_cast<float>(freq[0]);
    last = static_cast<float>(freq[kKitTableRows - 1]);
    // Written as a negated comparison so that a NaN frequency fails too, as equal ones do.
    for (int r = 1; r < kKitTableRows; ++r)
      if (!(freq[r] > freq[r - 1])) return false;
    col.clear();
    // Room for all columns up front keeps the vector from reallocating and moving splines already
    // built.
    col.reserve(values.size());
    for (const auto* v : values) {
      CSplineObject& s = col.emplace_back(p);
      s.init();
      for (int r = 0; r < kKitTableRows; ++r)
        if (s.XYAdd(freq[r], (*v)[r]) != SplineStatus::Ok) return false;
      if (s.DoCoeffs() != SplineStatus::Ok) return false;
    }
    return true;
  }
  double At(std::size_t c, double f) const { return col[c].GetY(f).value; }
  // A reflection table (columns re, im) at f; with clamp, the first or last row's value
  // outside the table, judged by the swept frequency in 32-bit precision.
  Cplx Refl(double f, bool clamp, double swept, const StandardDataTable& t) const {
    // The swept frequency decides the clamping, while the spline is evaluated at f; the two can
    // differ in CW mode. Clamped values are the table's own rows, not spline results.
    if (clamp) {
      const float s = static_cast<float>(swept);
      if (s < first) return {t.Re[0], t.Im[0]};
      if (s > last) return {t.Re[kKitTableRows - 1], t.Im[kKitTableRows - 1]};
    }
    return {At(0, f), At(1, f)};
  }
  float first = 0.0f, last = 0.0f;
};

// Only references are kept, so the state and the prompter must outlive this object.
StandardModels::StandardModels(const VnaState& vna, Prompter& prompter)
    : vna_(vna), prompter_(prompter) {}

// Defined here because the unique_ptr members need the complete TableSplines, which the header
// only declares.
StandardModels::~StandardModels() = default;

bool StandardModels::LoadByTable(int kp) const {
  const CalKitDef& k = vna_.kit.Port[kp];
  return k.LoadDataAvail && k.LoadDataRead;
}

bool StandardModels::ShortOpenByTable(int kp) const {
  return vna_.kit.Port[kp].ShortOpenDataAvail;
}

std::string StandardModels::Prepare(std::initializer_list<int> kitPorts, bool thru,
                                    bool moduleIso) {
  // Drops every spline, including those of ports that built well, so no computation can go on with
  // a mix of tables and lumped models.
  auto fail = [&] {
    for (auto* set : {&load_, &short_, &open_})
      for (auto& s : *set) s.reset();
    thru_.reset();
    isoSO_.reset();
    isoLL_.reset();
    prompter_.Message(kSplineDataError, kSplineDataTitle, MsgButtons::OK, MsgIcon::Information);
    return std::string(kSplineDataError);
  };
  for (int kp : kitPorts) {
    const CalKitDef& k = vna_.kit.Port[kp];
    if (LoadByTable(kp)) {
      load_[kp] = std::make_unique<TableSplines>();
      if (!load_[kp]->Build(prompter_, k.LoadData.Freq, {&k.LoadData.Re, &k.LoadData.Im}))
        return fail();
    }
    if (ShortOpenByTable(kp)) {
      short_[kp] = std::make_unique<TableSplines>();
      open_[kp] = std::make_unique<TableSplines>();
      if (!short_[kp]->Build(prompter_, k.ShortData.Freq, {&k.ShortData.Re, &k.ShortData.Im}) ||
          !open_[kp]->Build(prompter_, k.OpenData.Freq, {&k.OpenData.Re, &k.OpenData.Im}))
        return fail();
    }
  }
  if (moduleIso && vna_.ecal.UseEcal) {
    const EcalIsoTable &so = vna_.ecal.EcalIsoSO, &ll = vna_.ecal.EcalIsoLL;
    isoSO_ = std::make_unique<TableSplines>();
    isoLL_ = std::make_unique<TableSplines>();
    if (!isoSO_->Build(prompter_, so.Freq, {&so.Re, &so.Im}) ||
        !isoLL_->Build(prompter_, ll.Freq, {&ll.Re, &ll.Im}))
      return fail();
  }
  if (thru && vna_.kit.ThruDataAvail) {
    const ThruDataTable& t = vna_.kit.ThruData;
    thru_ = std::make_unique<TableSplines>();
    // Real and imaginary parts in the order S11, S21, S12, S22; Thru reads them back by the
    // positions 0 to 7.
    if (!thru_->Build(prompter_, t.Freq,
                      {&t.S11Re, &t.S11Im, &t.S21Re, &t.S21Im, &t.S12Re, &t.S12Im, &t.S22Re,
                       &t.S22Im}))
      return fail();
  }
  return kComputeOk;
}

double StandardModels::Freq(int i) const { return cal::PointFreq(vna_.plan, i); }

double StandardModels::Kit(double x) const {
  // Rounding to float and back changes the value slightly: 0.1 becomes about 0.1000000015. Only
  // delays and losses go through here, not inductance or capacitance.
  return vna_.IsLibrary() ? static_cast<double>(static_cast<float>(x)) : x;
}

// Divides (-z0 + jx) by (z0 + jx). With x = 0 the result is -1, a short; with x = z0 = 50 it is
// +j.
Cplx LumpedGamma(double x, double z0) {
  Cplx g;
  CplxDiv(-z0, x, z0, x, g.re, g.im);
  return g;
}

Cplx StandardModels::Offset(double f, Cplx g0, double delay, double loss) const {
  Cplx out;
  // When the line cannot be evaluated, the standard is taken as if it had no offset.
  if (!OffsetStdGamma(f, loss, delay, g0.re, g0.im, out.re, out.im)) return g0;
  return out;
}

// With a 1 GHz start and a 10 MHz step, point 3 gives 1.02 GHz, even in CW mode where Freq stays
// at 1 GHz.
double StandardModels::Swept(int i) const { return vna_.plan.StartFreq + (i - 1) * vna_.plan.StepFreq; }

Cplx StandardModels::Short(int kp, int i, double f) const {
  if (short_[kp]) return short_[kp]->Refl(f, clamp_[kp], Swept(i), vna_.kit.Port[kp].ShortData);
  const CalKitDef& k = vna_.kit.Port[kp];
  // The reactance 2 pi f L in ohms: 1e-11 H at 1 GHz gives about 0.063.
  const double x = kTwoPiLumped * f * k.ShortL;
  const Cplx g0 = LumpedGamma(x, static_cast<double>(vna_.enh.SystemZo));
  return Offset(f, g0, Kit(k.ShortDelay), Kit(k.ShortLoss));
}

Cplx StandardModels::Open(int kp, int i, double f, double capFloor) const {
  if (open_[kp]) return open_[kp]->Refl(f, clamp_[kp], Swept(i), vna_.kit.Port[kp].OpenData);
  const CalKitDef& k = vna_.kit.Port[kp];
  const double f2 = std::pow(f, 2), f3 = std::pow(f, 3);
  // C0 + C1 f + C2 f^2 + C3 f^3, with the cubic term added on the next line.
  double c = k.C2 * f2 + (k.C1 * f + k.C0);
  c = f3 * k.C3 + c;
  // Also replaces a negative, zero or NaN capacitance, which keeps the division below finite. A
  // floor of 1e-20 F at 1 GHz gives about -1.6e10 ohms, a reflection very close to +1.
  if (!(c >= capFloor)) c = capFloor;
  // At 0 Hz (a plan never starts there) the open is an open.
  const Cplx g0 = f > 0 ? LumpedGamma(-1.0 / (kTwoPiLumped * f * c),
                                      static_cast<double>(vna_.enh.SystemZo))
                        : Cplx{1.0, 0.0};
  return Offset(f, g0, Kit(k.OpenDelay), Kit(k.OpenLoss));
}

Cplx StandardModels::Load(int kp, int i, double f) const {
  if (load_[kp]) return load_[kp]->Refl(f, clamp_[kp], Swept(i), vna_.kit.Port[kp].LoadData);
  // Without a table neither offset nor frequency plays a part.
  return {0.0, 0.0};
}

Cplx StandardModels::ModuleIsoSO(double f) const {
  // Read straight from the spline, so ClampTables has no effect on the module's tables.
  return isoSO_ ? Cplx{isoSO_->At(0, f), isoSO_->At(1, f)} : Cplx{};
}

Cplx StandardModels::ModuleIsoLL(double f) const {
  return isoLL_ ? Cplx{isoLL_->At(0, f), isoLL_->At(1, f)} : Cplx{};
}

ThruSParams StandardModels::Thru(double f) const {
  if (!thru_) return {};
  return {{thru_->At(0, f), thru_->At(1, f)},
          {thru_->At(2, f), thru_->At(3, f)},
          {thru_->At(4, f), thru_->At(5, f)},
          {thru_->At(6, f), thru_->At(7, f)}};
}

}  // namespace vorn
