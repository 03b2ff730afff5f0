/*
 * Turns a capture and the dialog's settings into the status file's text and parses such text back.
 * The file has no field names, so ReadSotStatus must take the items in exactly the order
 * WriteSotStatus puts them; a change to one needs the same change in the other. The reader fills a
 * separate content value and does not touch a CaptureSet. The calibration type travels as a word,
 * made by CalWord and turned back into flags by ApplyCalWord.
 */
#include "trigger_capture/sot_status_file.h"

#include <algorithm>

#include "base/items.h"

namespace vorn {

// The first flag found decides, so CalAllSet outranks the others; the last word is also the answer
// when no flag is set.
std::string CalWord(const CaptureSet& set) {
  if (set.CalAllSet) return "CalAllSet";
  if (set.CalS11Set) return "CalS11Set";
  if (set.CalS21Set) return "CalS21Set";
  return "CalS121Set";
}

void ApplyCalWord(CaptureSet& set, std::string_view word) {
  // All four are cleared first, so exactly one flag is set afterwards whatever the set held
  // before.
  set.CalAllSet = set.CalS11Set = set.CalS21Set = set.CalS121Set = false;
  if (word == "CalAllSet") set.CalAllSet = true;
  else if (word == "CalS11Set") set.CalS11Set = true;
  else set.CalS21Set = true;
}

std::string WriteSotStatus(const CaptureSet& set, int target, int count, const SotPanelSettings& panel) {
  ItemWriter w;
  w.String(kSotHeader).EndLine();
  w.Double(set.CaptStartFreq).Double(set.CaptStopFreq).Integer(set.CaptNumPoints).EndLine();
  w.Integer(target).Integer(count).EndLine();
  w.Integer(panel.formatIndex).EndLine();
  w.String(panel.ymax).EndLine();
  w.String(panel.ymin).EndLine();
  for (int v : panel.plotParams) w.Integer(v);
  w.EndLine();
  w.Integer(panel.plotSingleFreq).String(panel.plotFreq).EndLine();
  w.String(panel.sweepList).EndLine();
  for (int v : panel.saveParams) w.Integer(v);
  w.EndLine();
  for (int v : panel.formats) w.Integer(v);
  w.EndLine();
  w.Integer(panel.sortByParameter).Integer(panel.saveSingleFreq).EndLine();
  w.String(panel.saveFreq).EndLine();
  const int sweeps = std::clamp(count, 0, kCaptureSweeps);
  const int points = std::clamp(set.CaptNumPoints, 0, kMaxPoints);
  // Sweep outside, point inside, eight parts a point: the order the reader's flat values array
  // relies on. With 11 points, sweep 2 point 1 begins at index (1 x 11 + 0) x 8 = 88.
  for (int s = 1; s <= sweeps; ++s) {
    for (int p = 1; p <= points; ++p) {
      // The first line of a point holds S11 and S21 as real and imaginary pairs, the second S12
      // and S22.
      for (int q = 0; q < 4; ++q) w.Double(set.At(static_cast<CaptPart>(q), p, s));
      w.EndLine();
      for (int q = 4; q < 8; ++q) w.Double(set.At(static_cast<CaptPart>(q), p, s));
      w.EndLine();
    }
  }
  w.String(CalWord(set)).EndLine();
  return w.Take();
}

namespace {

// Items are read as 16-bit integers and widened; out keeps its value when the read fails.
bool ReadFlagValue(ItemReader& r, int& out) {
  int16_t v = 0;
  if (!r.ReadInteger(v)) return false;
  out = v;
  return true;
}

}  // namespace

SotReadResult ReadSotStatus(std::string_view bytes, SotFileContent& out, std::string& error) {
  ItemReader r(bytes);
  std::string header;
  // A wrong or unreadable header has its own result and leaves error untouched, so a caller can
  // tell a foreign file from a damaged one.
  if (!r.ReadText(header) || header != kSotHeader) return SotReadResult::NotAStatusFile;
  SotFileContent c;
  // The reader's own error takes precedence over the given text. Callers pass an empty text where
  // only a failed read can have brought them here.
  auto fail = [&](const std::string& what) {
    error = r.ok() ? what : r.Error();
    return SotReadResult::Invalid;
  };
  int16_t points = 0, target = 0, count = 0, format = 0;
  if (!r.ReadDouble(c.startFreq) || !r.ReadDouble(c.stopFreq) || !r.ReadInteger(points)) return fail("");
  // The counts are checked before they are multiplied and used as a size below; a negative one
  // would turn into a huge unsigned number.
  if (points < 2 || points > kMaxPoints) return fail("Invalid number of points");
  if (!r.ReadInteger(target) || !r.ReadInteger(count)) return fail("");
  if (count < 0 || count > kCaptureSweeps) return fail("Invalid number of sweeps");
  if (!r.ReadInteger(format)) return fail("");
  if (format < -1 || format > 4) return fail("Invalid property value");
  c.numPoints = points;
  c.target = target;
  c.count = count;
  SotPanelSettings& pn = c.panel;
  pn.formatIndex = format;
  if (!r.ReadText(pn.ymax) || !r.ReadText(pn.ymin)) return fail("");
  for (int& v : pn.plotParams)
    if (!ReadFlagValue(r, v)) return fail("");
  if (!ReadFlagValue(r, pn.plotSingleFreq) || !r.ReadText(pn.plotFreq) || !r.ReadText(pn.sweepList))
    return fail("");
  for (int& v : pn.saveParams)
    if (!ReadFlagValue(r, v)) return fail("");
  for (int& v : pn.formats)
    if (!ReadFlagValue(r, v)) return fail("");
  if (!ReadFlagValue(r, pn.sortByParameter) || !ReadFlagValue(r, pn.saveSingleFreq) ||
      !r.ReadText(pn.saveFreq))
    return fail("");
  // Check boxes hold 0 or 1 (2, greyed, is not written by the program).
  for (const auto* group : {&pn.plotParams, &pn.saveParams})
    for (int v : *group)
      if (v < 0 || v > 2) return fail("Invalid property value");
  for (int v : {pn.plotSingleFreq, pn.sortByParameter, pn.saveSingleFreq})
    if (v < 0 || v > 2) return fail("Invalid property value");
  // Every value takes at least one byte (its digit or its comma): a header that counts
  // more values than the bytes left could hold fails before anything is allocated.
  const std::size_t valueCount = static_cast<std::size_t>(count) * static_cast<std::size_t>(points) * 8;
  // The min keeps the unsigned subtraction from wrapping. A header with 2 sweeps of 11 points
  // needs 176 values, so fewer than 176 remaining bytes fail here.
  if (valueCount > bytes.size() - std::min(r.Position(), bytes.size())) return fail(ItemReader::kPastEnd);
  c.values.resize(valueCount);
  for (double& v : c.values)
    if (!r.ReadDouble(v)) return fail("");
  if (!r.ReadText(c.calWord)) return fail("");
  // The only assignment to out: a failure at any earlier item leaves the caller's content as it
  // was.
  out = std::move(c);
  return SotReadResult::Ok;
}

}  // namespace vorn
