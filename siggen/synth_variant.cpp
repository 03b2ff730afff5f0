#include "siggen/synth_variant.h"

#include <cmath>
#include <stdexcept>

#include "base/number_text.h"
#include "base/text_number.h"

namespace vorn {

namespace {

template <class T>
T Take(const Converted<T>& c) {
  if (c.error == ConvError::TypeMismatch) throw std::invalid_argument("Type mismatch");
  if (c.error == ConvError::Overflow) throw std::overflow_error("Overflow");
  return c.value;
}

}  // namespace

double VariantToDouble(const Synvex01Variant& v) {
  switch (v.kind) {
    case Synvex01Variant::Kind::Number: return v.number;
    case Synvex01Variant::Kind::Text: return Take(CDbl(v.text));
    default: return 0.0;
  }
}

float VariantToSingle(const Synvex01Variant& v) {
  // Every 32-bit argument of the library has a range its method checks or clamps to: a
  // NaN or an infinity goes there, to be refused or clamped as out of range.
  const double d = VariantToDouble(v);
  if (!std::isfinite(d)) return static_cast<float>(d);
  return Take(CSng(d));
}
int16_t VariantToInt16(const Synvex01Variant& v) { return Take(CInt(VariantToDouble(v))); }
int32_t VariantToInt32(const Synvex01Variant& v) { return Take(CLng(VariantToDouble(v))); }

std::string VariantToText(const Synvex01Variant& v) {
  switch (v.kind) {
    case Synvex01Variant::Kind::Number: return GeneralText(v.number);
    case Synvex01Variant::Kind::Text: return v.text;
    default: return {};
  }
}

}  // namespace vorn
