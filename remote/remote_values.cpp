#include "remote/remote_values.h"

#include <cmath>

#include "base/number_text.h"

namespace vorn::remote {

Converted<double> ToDouble(const VornVariant& v) {
  switch (v.type) {
    case VORN_VT_EMPTY: return {0.0};
    case VORN_VT_I2:
    case VORN_VT_I4:
    case VORN_VT_BOOL: return {static_cast<double>(v.i)};
    case VORN_VT_R4:
    case VORN_VT_R8: return {v.d};
    case VORN_VT_BSTR: return CDbl(v.text);
  }
  // A type code outside the cases ends here, so it is refused and not read as the 0 of an empty
  // value.
  return {0.0, ConvError::TypeMismatch};
}

Converted<float> ToSingle(const VornVariant& v) {
  const Converted<double> d = ToDouble(v);
  if (!d.ok()) return {0.0f, d.error};
  if (std::isnan(d.value)) return {static_cast<float>(d.value)};
  return CSng(d.value);
}

Converted<float> ToRangedSingle(const VornVariant& v) {
  const Converted<double> d = ToDouble(v);
  // An infinity skips CSng here as well; ToSingle lets only a NaN past it.
  if (d.ok() && !std::isfinite(d.value)) return {static_cast<float>(d.value)};
  return ToSingle(v);
}

Converted<double> ToFiniteDouble(const VornVariant& v) {
  const Converted<double> d = ToDouble(v);
  if (d.ok() && !std::isfinite(d.value)) return {0.0, ConvError::TypeMismatch};
  return d;
}

Converted<float> ToFiniteSingle(const VornVariant& v) {
  const Converted<float> f = ToSingle(v);
  if (f.ok() && !std::isfinite(f.value)) return {0.0f, ConvError::TypeMismatch};
  return f;
}

Converted<int16_t> ToInt16(const VornVariant& v) {
  const Converted<double> d = ToDouble(v);
  if (!d.ok()) return {0, d.error};
  return CInt(d.value);
}

Converted<int32_t> ToInt32(const VornVariant& v) {
  const Converted<double> d = ToDouble(v);
  if (!d.ok()) return {0, d.error};
  return CLng(d.value);
}

Converted<bool> ToBool(const VornVariant& v) {
  if (v.type == VORN_VT_BSTR) return CBool(v.text);
  const Converted<double> d = ToDouble(v);
  if (!d.ok()) return {false, d.error};
  if (!std::isfinite(d.value)) return {false, ConvError::TypeMismatch};
  // Nothing is rounded first, so 0.4 gives true.
  return {d.value != 0.0};
}

std::string ToText(const VornVariant& v) {
  switch (v.type) {
    case VORN_VT_EMPTY: return "";
    case VORN_VT_I2:
    case VORN_VT_I4: return IntegerText(v.i);
    case VORN_VT_BOOL: return v.i != 0 ? "True" : "False";
    case VORN_VT_R4: return GeneralTextSingle(static_cast<float>(v.d));
    case VORN_VT_R8: return GeneralText(v.d);
    case VORN_VT_BSTR: return v.text;
  }
  // There is no error to return here: an unknown type code reads like an empty value.
  return "";
}

}  // namespace vorn::remote
