#include "measfiles/touchstone_reader.h"

#include <cfloat>
#include <charconv>
#include <cmath>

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

// One number of a data line: the whole piece must be the number.
Converted<double> PieceNumber(std::string_view piece) {
  double v = 0.0;
  const char* end = piece.data() + piece.size();
  const auto res = std::from_chars(piece.data(), end, v, std::chars_format::general);
  if (res.ec == std::errc() && res.ptr == end && std::isfinite(v)) return {v, ConvError::None};
  return CDbl(piece);  // a leading "+", out of range, or no number at all
}

std::string LineRef(int lineNo) { return " (line " + std::to_string(lineNo) + ")"; }

std::string PieceError(ConvError e, std::string_view piece, int lineNo) {
  if (e == ConvError::Overflow) return "Overflow: \"" + std::string(piece) + "\"" + LineRef(lineNo);
  return "\"" + std::string(piece) + "\" is not a number" + LineRef(lineNo);
}

std::string KeywordError(std::string_view line, int lineNo) {
  return "Touchstone 2 keyword lines are not supported: " + std::string(line) + LineRef(lineNo);
}

bool FitsSingle(double v) { return std::fabs(v) <= FLT_MAX; }

constexpr double kLoaderPi = 3.1415927;

}  // namespace

TouchstoneOptions ParseOptionLine(std::string_view line) {
  TouchstoneOptions o;
  // Position 0 is the "#".
  size_t i = 1;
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
  o.refOhms = Val(word(r));
  return o;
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

  // The data lines.
  t.rows.reserve(static_cast<size_t>(kTouchstoneMaxRows));
  std::array<std::string_view, 9> pieces;
  while (NextLine(rest, line)) {
    ++lineNo;
    const std::string_view text = Content(line);
    if (text.empty()) continue;
    if (text.front() == '[') return fail(KeywordError(text, lineNo));
    if (text.front() == '#') continue;  // a further option line has no say
    int n = 0;
    for (size_t p = 0; p < text.size() && n < 9;) {
      while (p < text.size() && IsBlank(text[p])) ++p;
      const size_t start = p;
      while (p < text.size() && !IsBlank(text[p])) ++p;
      if (p > start) pieces[static_cast<size_t>(n++)] = text.substr(start, p - start);
    }
    if (t.rows.size() >= static_cast<size_t>(kTouchstoneMaxRows))
      return fail("More than " + std::to_string(kTouchstoneMaxRows) + " data rows" + LineRef(lineNo));
    const Converted<double> f = PieceNumber(pieces[0]);
    if (!f.ok()) return fail(PieceError(f.error, pieces[0], lineNo));
    const double freq = f.value * static_cast<double>(t.options.freqFactor);
    if (!std::isfinite(freq)) return fail(PieceError(ConvError::Overflow, pieces[0], lineNo));
    if (!t.rows.empty() && freq < t.rows.back().freqHz) break;  // the data end here
    TouchstoneRow row;
    row.freqHz = freq;
    for (int k = 1; k < n; ++k) {
      const Converted<double> v = PieceNumber(pieces[static_cast<size_t>(k)]);
      if (!v.ok()) return fail(PieceError(v.error, pieces[static_cast<size_t>(k)], lineNo));
      if (!FitsSingle(v.value)) return fail(PieceError(ConvError::Overflow, pieces[static_cast<size_t>(k)], lineNo));
      row.v[static_cast<size_t>(k - 1)] = static_cast<float>(v.value);
    }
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

  // To 50 ohms.
  const double ref = t.options.refOhms;
  const int vc = t.valueCount;
  if (ref != 50.0 && ref >= 10.0 && ref <= 200.0 && (vc == 2 || vc == 4 || vc == 6 || vc == 8)) {
    for (TouchstoneRow& r : t.rows) {
      auto part = [&](int k) { return k < vc ? static_cast<double>(r.v[static_cast<size_t>(k)]) : (k % 2 == 0 ? 1e-6 : 0.0); };
      double o[8];
      // Inputs in the order S11, S12, S21, S22; the table holds S11, S21, S12, S22.
      RenormaliseZ0(static_cast<float>(ref), 50.0f, part(0), part(1), part(4), part(5), part(2),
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
