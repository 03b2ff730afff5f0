#include "measfiles/touchstone_reader.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "base/text_number.h"
#include "sweep/enhancements.h"

namespace vorn {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Upper(std::string_view s) {
  std::string u(s);
  for (char& c : u)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return u;
}

std::string_view TrimLeft(std::string_view s) {
  while (!s.empty() && (IsBlank(s.front()) || s.front() == '\r')) s.remove_prefix(1);
  return s;
}

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The line without its comment and the blanks around it.
std::string_view Content(std::string_view line) {
  const size_t bang = line.find('!');
  if (bang != std::string_view::npos) line = line.substr(0, bang);
  return TrimRight(TrimLeft(line));
}

// Takes the next line of the text (ended by LF, a CR before it dropped).
bool NextLine(std::string_view& rest, std::string_view& line) {
  if (rest.empty()) return false;
  const size_t lf = rest.find('\n');
  line = rest.substr(0, lf);
  rest = lf == std::string_view::npos ? std::string_view{} : rest.substr(lf + 1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return true;
}

constexpr double kExact10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                               1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The plain decimal numbers of a data line ("-12.3456", "1.00E-1") read in one pass
// from p: up to 19 digits and a power of ten up to 22 either way give the correctly
// rounded value from one exact multiplication or division. False (p then anywhere in
// the piece) for anything else, which SlowNumber reads.
bool QuickNumber(const char*& p, const char* end, double& v) {
  bool neg = false;
  if (p < end && (*p == '-' || *p == '+')) neg = *p++ == '-';
  uint64_t m = 0;
  int digits = 0, scale = 0;
  bool any = false;
  for (; p < end && static_cast<unsigned>(*p - '0') < 10u; ++p) {
    any = true;
    if (m == 0 && *p == '0') continue;
    if (++digits > 19) return false;
    m = m * 10 + static_cast<uint64_t>(*p - '0');
  }
  if (p < end && *p == '.') {
    for (++p; p < end && static_cast<unsigned>(*p - '0') < 10u; ++p) {
      any = true;
      --scale;
      if (m == 0 && *p == '0') continue;
      if (++digits > 19) return false;
      m = m * 10 + static_cast<uint64_t>(*p - '0');
    }
  }
  if (!any) return false;
  if (p < end && (*p == 'e' || *p == 'E')) {
    ++p;
    bool eneg = false;
    if (p < end && (*p == '-' || *p == '+')) eneg = *p++ == '-';
    int e = 0, ed = 0;
    for (; p < end && static_cast<unsigned>(*p - '0') < 10u; ++p) {
      if (++ed > 4) return false;
      e = e * 10 + (*p - '0');
    }
    if (ed == 0) return false;
    scale += eneg ? -e : e;
  }
  if (p != end && !IsBlank(*p)) return false;
  if (m == 0) {
    v = neg ? -0.0 : 0.0;
    return true;
  }
  if (m > (uint64_t{1} << 53) || scale < -22 || scale > 22) return false;
  const double x = static_cast<double>(m);
  v = scale < 0 ? x / kExact10[-scale] : x * kExact10[scale];
  if (neg) v = -v;
  return true;
}

// One number of a data line that is not of the plain form: the whole piece must be the
// number.
Converted<double> SlowNumber(std::string_view piece) {
  double v = 0.0;
  const char* end = piece.data() + piece.size();
  const auto res = std::from_chars(piece.data(), end, v, std::chars_format::general);
  if (res.ec == std::errc() && res.ptr == end && std::isfinite(v)) return {v, ConvError::None};
  return CDbl(piece);  // out of range, or no number at all
}

std::string LineRef(int lineNo) { return " (line " + std::to_string(lineNo) + ")"; }

std::string PieceError(ConvError e, std::string_view piece, int lineNo) {
  if (e == ConvError::Overflow) return "Overflow: \"" + std::string(piece) + "\"" + LineRef(lineNo);
  return '"' + std::string(piece) + "\" is not a number" + LineRef(lineNo);
}

std::string KeywordError(std::string_view line, int lineNo) {
  return "Touchstone 2 keyword lines are not supported: " + std::string(line) + LineRef(lineNo);
}

// Past the blanks and tabs from p; the print zones of exported rows are mostly blanks,
// taken eight at a time.
const char* SkipBlanks(const char* p, const char* end) {
  constexpr uint64_t kEightBlanks = 0x2020202020202020ull;
  while (end - p >= 8) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    if (w != kEightBlanks) break;
    p += 8;
  }
  while (p < end && IsBlank(*p)) ++p;
  return p;
}

bool FitsSingle(double v) { return std::fabs(v) <= FLT_MAX; }

constexpr double kLoaderPi = 3.1415927;

}  // namespace

namespace {

// The option line read by position: the unit word first, then the format word after
// the next "S" and the reference after the next "R".
TouchstoneOptions PositionalOptions(std::string_view line) {
  TouchstoneOptions o;
  // Position 0 is the "#".
  size_t i = std::min<size_t>(1, line.size());
  auto skipBlanks = [&](size_t& p) {
    while (p < line.size() && IsBlank(line[p])) ++p;
  };
  auto word = [&](size_t& p) {
    const size_t start = p;
    while (p < line.size() && !IsBlank(line[p])) ++p;
    return line.substr(start, p - start);
  };
  skipBlanks(i);
  const std::string unit = Upper(word(i));
  if (unit == "GHZ") {
    o.freqFactor = 1e9f;
  } else if (unit == "MHZ") {
    o.freqFactor = 1e6f;
  } else if (unit == "KHZ") {
    o.freqFactor = 1000.0f;
  }
  size_t s = line.find_first_of("Ss", i);
  if (s == std::string_view::npos) return o;
  s += 1;
  skipBlanks(s);
  o.format = Upper(word(s));
  size_t r = line.find_first_of("Rr", s);
  if (r == std::string_view::npos) return o;
  r += 1;
  skipBlanks(r);
  o.refGiven = true;
  o.refOhms = Val(word(r));
  return o;
}

// The option line read word by word, when every word is one of an S-parameter option
// line (a unit, "S", a format, "R" and its number), each at most once: the words may
// stand in any order. False for any other line.
bool OptionWords(std::string_view line, TouchstoneOptions& out) {
  TouchstoneOptions o;
  bool unit = false, param = false, format = false, ref = false;
  size_t i = std::min<size_t>(1, line.size());
  auto next = [&]() {
    while (i < line.size() && IsBlank(line[i])) ++i;
    const size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    return Upper(line.substr(start, i - start));
  };
  for (std::string w = next(); !w.empty(); w = next()) {
    if (w == "HZ" || w == "KHZ" || w == "MHZ" || w == "GHZ") {
      if (unit) return false;
      unit = true;
      o.freqFactor = w == "GHZ" ? 1e9f : w == "MHZ" ? 1e6f : w == "KHZ" ? 1000.0f : 1.0f;
    } else if (w == "S") {
      if (param) return false;
      param = true;
    } else if (w == "MA" || w == "DB" || w == "RI") {
      if (format) return false;
      format = true;
      o.format = w;
    } else if (w == "R") {
      // Its number is read as the positional rule reads it ("+75", "75.0").
      const std::string n = next();
      if (ref || n.empty()) return false;
      ref = true;
      o.refGiven = true;
      o.refOhms = Val(n);
    } else {
      return false;
    }
  }
  out = o;
  return true;
}

}  // namespace

TouchstoneOptions ParseOptionLine(std::string_view line) {
  TouchstoneOptions o;
  if (OptionWords(line, o)) return o;
  return PositionalOptions(line);
}

TouchstoneKind TouchstoneTable::Kind() const {
  switch (valueCount) {
    case 2: return TouchstoneKind::S11;
    case 4:
    case 6: return TouchstoneKind::S11S21;
    case 8: return TouchstoneKind::TwoPort;
    default: return TouchstoneKind::Unset;
  }
}

void MagAngToReIm(double magnitude, double angle, float& re, float& im) {
  const double t = angle * kLoaderPi / 180.0;
  re = static_cast<float>(magnitude * std::cos(t));
  im = static_cast<float>(magnitude * std::sin(t));
}

void DbAngToReIm(double db, double angle, float& re, float& im) {
  MagAngToReIm(std::pow(10.0, db / 20.0), angle, re, im);
}

std::string TouchstoneRefusal(std::string_view description) {
  std::string text = kTouchstoneRefusalText;
  if (!description.empty()) text.append(" ").append(description);
  return text;
}

TouchstoneReadResult TouchstoneReader(std::string_view bytes) {
  TouchstoneReadResult out;
  auto fail = [&](std::string e) {
    out.ok = false;
    out.error = std::move(e);
    out.table = {};
    return out;
  };
  TouchstoneTable& t = out.table;
  std::string_view rest = bytes;
  std::string_view line;
  int lineNo = 0;

  // The option line.
  bool found = false;
  while (!found && NextLine(rest, line)) {
    ++lineNo;
    std::string_view text = Content(line);
    if (!text.empty() && text.front() == '[') return fail(KeywordError(text, lineNo));
    while (!text.empty()) {
      const size_t comma = text.find(',');
      const std::string_view item = TrimLeft(text.substr(0, comma));
      if (!item.empty() && item.front() == '#') {
        t.options = ParseOptionLine(TrimRight(item));
        found = true;
        break;
      }
      if (comma == std::string_view::npos) break;
      text = text.substr(comma + 1);
    }
  }
  if (!found) return fail("The file has no option line (# ...).");
  if (t.options.refGiven && !(std::isfinite(t.options.refOhms) && t.options.refOhms > 0.0))
    return fail("The reference resistance (R) of the option line is not a positive number.");

  // The data lines.
  t.rows.reserve(static_cast<size_t>(kTouchstoneMaxRows));
  std::array<std::string_view, 9> pieces;
  std::array<double, 9> values{};
  while (NextLine(rest, line)) {
    ++lineNo;
    const std::string_view text = Content(line);
    if (text.empty()) continue;
    if (text.front() == '[') return fail(KeywordError(text, lineNo));
    if (text.front() == '#') continue;  // a further option line has no say
    if (t.rows.size() >= static_cast<size_t>(kTouchstoneMaxRows))
      return fail("More than " + std::to_string(kTouchstoneMaxRows) + " data rows" + LineRef(lineNo));
    // The frequency and up to eight values, each piece up to the next blank or tab.
    int n = 0;
    const char* p = text.data();
    const char* const e = p + text.size();
    while (n < 9) {
      p = SkipBlanks(p, e);
      if (p == e) break;
      const char* start = p;
      double v = 0.0;
      if (!QuickNumber(p, e, v)) {
        p = start;
        while (p < e && !IsBlank(*p)) ++p;
        const std::string_view piece(start, static_cast<size_t>(p - start));
        const Converted<double> c = SlowNumber(piece);
        if (!c.ok()) return fail(PieceError(c.error, piece, lineNo));
        v = c.value;
      }
      pieces[static_cast<size_t>(n)] = std::string_view(start, static_cast<size_t>(p - start));
      values[static_cast<size_t>(n)] = v;
      ++n;
    }
    const double freq = values[0] * static_cast<double>(t.options.freqFactor);
    if (!std::isfinite(freq)) return fail(PieceError(ConvError::Overflow, pieces[0], lineNo));
    if (!t.rows.empty() && freq < t.rows.back().freqHz) break;  // the data end here
    TouchstoneRow row;
    row.freqHz = freq;
    for (int k = 1; k < n; ++k) {
      const double v = values[static_cast<size_t>(k)];
      if (!FitsSingle(v)) return fail(PieceError(ConvError::Overflow, pieces[static_cast<size_t>(k)], lineNo));
      row.v[static_cast<size_t>(k - 1)] = static_cast<float>(v);
    }
    if (!t.rows.empty() && t.valueCount != n - 1) t.mixedCounts = true;
    t.rows.push_back(row);
    t.valueCount = n - 1;
  }

  // To real and imaginary parts.
  const bool ma = t.options.format == "MA";
  const bool db = t.options.format == "DB";
  if (ma || db) {
    for (TouchstoneRow& r : t.rows) {
      for (int k = 0; k + 2 <= t.valueCount; k += 2) {
        auto& a = r.v[static_cast<size_t>(k)];
        auto& b = r.v[static_cast<size_t>(k + 1)];
        if (ma) {
          MagAngToReIm(a, b, a, b);
        } else {
          DbAngToReIm(a, b, a, b);
        }
        if (!std::isfinite(a) || !std::isfinite(b)) return fail("Overflow in a dB or magnitude value.");
      }
    }
  }

  // To 50 ohms, from whatever positive reference the file gives.
  const double ref = t.options.refOhms;
  const int vc = t.valueCount;
  if (ref != 50.0 && t.options.refGiven && (vc == 2 || vc == 4 || vc == 6 || vc == 8)) {
    for (TouchstoneRow& r : t.rows) {
      auto part = [&](int k) { return k < vc ? static_cast<double>(r.v[static_cast<size_t>(k)]) : (k % 2 == 0 ? 1e-6 : 0.0); };
      double o[8];
      // Inputs in the order S11, S12, S21, S22; the table holds S11, S21, S12, S22.
      RenormaliseZ0(ref, 50.0, part(0), part(1), part(4), part(5), part(2),
                    part(3), part(6), part(7), o[0], o[1], o[4], o[5], o[2], o[3], o[6], o[7]);
      for (int k = 0; k < vc; ++k) {
        if (!FitsSingle(o[k])) return fail("Overflow while renormalising to 50 ohms.");
        r.v[static_cast<size_t>(k)] = static_cast<float>(o[k]);
      }
    }
  }
  out.ok = true;
  return out;
}

}  // namespace vorn
