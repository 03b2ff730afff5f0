#pragma once
// The line writer and the item reader the mixer file pages share.

#include <string>
#include <string_view>

#include "base/items.h"
#include "base/print_line.h"
#include "mixer/mixer_files.h"

namespace vorn::mixfile {

// Lines in print zones: tight items follow each other, Zone() moves to the next zone.
class Writer {
public:
  Writer& Text(std::string_view t) { return line_.Text(t), *this; }
  Writer& D(double v) { return line_.Number(v), *this; }
  Writer& S(float v) { return line_.Single(v), *this; }
  Writer& I(long long v) { return line_.Integer(v), *this; }
  Writer& Flag(bool v) { return I(v ? 1 : 0); }
  Writer& Zone() { return line_.Zone(), *this; }
  Writer& C(Cplx v) { return D(v.re).D(v.im); }
  void End() {
    out_ += line_.Line();
    line_.Clear();
  }
  // A whole line of one item.
  void Line(std::string_view t) { Text(t).End(); }
  void LineD(double v) { D(v).End(); }
  void LineI(long long v) { I(v).End(); }
  void LineFlag(bool v) { Flag(v).End(); }

  void Head(int page, const MixerFileHead& h, bool zoned);
  std::string Take() { return std::move(out_); }

private:
  std::string out_;
  PrintLine line_;
};

// Item by item, whatever the line breaks; the first failure is kept.
class Reader {
public:
  explicit Reader(std::string_view bytes) : r_(bytes) {}
  bool D(double& v) { return Ok() && r_.ReadDouble(v); }
  bool S(float& v) { return Ok() && r_.ReadSingle(v); }
  bool I(int16_t& v) { return Ok() && r_.ReadInteger(v); }
  // A flag is set only by 1.
  bool Flag(bool& v) {
    int16_t i = 0;
    if (!I(i)) return false;
    v = i == 1;
    return true;
  }
  bool C(MixComplexArray& a, int k) {
    Cplx v;
    if (!D(v.re) || !D(v.im)) return false;
    a.Set(k, v);
    return true;
  }
  bool Text(std::string& t) { return Ok() && r_.ReadText(t); }
  // A point count: above 201 the arrays cannot hold it.
  bool Count(int16_t& n) {
    int16_t v = 0;
    if (!I(v)) return false;
    if (v > kMixMaxPoints) return Fail(kMixerSubscriptError);
    n = v;
    return true;
  }
  bool AtEnd() const { return r_.AtEnd(); }
  bool Fail(const char* why) {
    if (error_.empty()) error_ = why;
    return false;
  }
  bool Ok() const { return error_.empty() && r_.ok(); }
  std::string Error() const { return error_.empty() ? r_.Error() : error_; }

  // The common head: the file id and the page; false with the status set otherwise.
  bool Head(int page, MixerFileRead& result);
  // "[instruments]" of every page.
  bool Instruments(MixerFileHead& h, std::size_t meterCount);

private:
  ItemReader r_;
  std::string error_;
};

// The points 1..n a per-point section walks.
inline int Points(int16_t n) { return n < 0 ? 0 : (n > kMixMaxPoints ? kMixMaxPoints : n); }

// Ends a read: Ok, or Failed with the reader's error.
MixerFileRead Finish(Reader& r, MixerFileRead result);

// A whole page: the head, then tagged sections until the end. The head's
// "[instruments]" and the closing "[P2Cable]" are read here; section(tag, seen) reads
// the page's own and returns false for a tag it does not know (passed over then).
template <class Page, class Section>
MixerFileRead ReadPage(std::string_view bytes, int page, Page& staging, std::size_t meterCount, Section&& section) {
  Reader r(bytes);
  MixerFileRead result;
  if (!r.Head(page, result)) return result;
  MixerFileSections& seen = result.seen;
  while (r.Ok() && !r.AtEnd()) {
    std::string tag;
    if (!r.Text(tag)) break;
    if (tag == "[instruments]") seen.instruments = r.Instruments(staging.head, meterCount);
    else if (tag == "[P2Cable]") seen.cable = r.D(staging.settings.P2CableLoss);
    else section(r, tag, seen);
  }
  return Finish(r, result);
}

}  // namespace vorn::mixfile
