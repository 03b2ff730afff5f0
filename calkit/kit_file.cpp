/*
 * Parses the bytes of a kit file into a KitFileContents and writes kits back out in two dialects.
 * Reading is one forward pass: ParseKitFile pulls items through a KitItems in file order, flags
 * decide whether a table follows, and what comes after the short/open block goes to ReadTrlTail.
 * Both writers emit that same order, so moving an item means changing the parser and the writers
 * together. Table frequencies are Hz in memory and MHz in the file, while the TRL band ends pass
 * through unscaled.
 */
#include "calkit/kit_file.h"

#include <cctype>

#include "base/clean_name.h"
#include "base/items.h"
#include "base/text_number.h"

namespace vorn {

namespace {

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // tolower is undefined for negative values other than EOF, so each byte is cast to unsigned
    // char first.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

// Reads items off a kit file, keeping the first failure's description.
class KitItems {
public:
  explicit KitItems(std::string_view bytes) : r_(bytes) {}

  bool ok() const { return r_.ok() && error_.empty(); }
  std::string Error() const { return error_.empty() ? r_.Error() : error_; }

  // ok() is tested before each read, so after a failure the later reads do nothing and callers can
  // chain them with ||.
  bool Text(std::string& out) { return ok() && r_.ReadText(out); }
  bool Double(double& out) { return ok() && r_.ReadDouble(out); }
  bool Single(float& out) { return ok() && r_.ReadSingle(out); }
  bool SkipLine() { return ok() && r_.SkipLine(); }

  bool Flag(bool& out) {
    std::string t;
    if (!Text(t)) return false;
    if (!ParseKitFlag(t, out)) return Fail(ConvErrorText(ConvError::TypeMismatch));
    return true;
  }

  // A frequency in MHz, held in Hz at single precision.
  bool FreqMHz(float& out) {
    double mhz = 0.0;
    if (!Double(mhz)) return false;
    // The scaling is done in double and only then narrowed: 0.3 becomes 300000 Hz. Near 8.5e9 Hz
    // singles lie 512 apart, so 8500 MHz cannot be held exactly.
    auto hz = CSng(mhz * 1e6);
    if (!hz.ok()) return Fail(ConvErrorText(hz.error));
    out = hz.value;
    return true;
  }

  bool Table(StandardDataTable& t) {
    for (int i = 0; i < kKitTableRows; ++i) {
      if (!FreqMHz(t.Freq[i]) || !Single(t.Re[i]) || !Single(t.Im[i])) return false;
    }
    return true;
  }

  bool Table(ThruDataTable& t) {
    for (int i = 0; i < kKitTableRows; ++i) {
      // S21 stands before S12 in a row; the thru version of Rows writes the same order.
      if (!FreqMHz(t.Freq[i]) || !Single(t.S11Re[i]) || !Single(t.S11Im[i]) ||
          !Single(t.S21Re[i]) || !Single(t.S21Im[i]) || !Single(t.S12Re[i]) ||
          !Single(t.S12Im[i]) || !Single(t.S22Re[i]) || !Single(t.S22Im[i]))
        return false;
    }
    return true;
  }

private:
  bool Fail(const char* what) {
    if (error_.empty()) error_ = what;
    return false;
  }
  ItemReader r_;
  std::string error_;
};

// The TRL tail of the program's readers. `first` is the item after the short/open
// block (not EOF). An editor file has five bare numbers there; a file of the remote
// library has an optional "[ECal]" block and then its "[TRL]" block, which is read for
// what it says rather than as numbers.
bool ReadTrlTail(KitItems& in, std::string first, KitFileContents& c) {
  if (first == "[ECal]") {
    std::string skip;
    // The module's flag, orientation and port-1 name: the module is no kit of a file.
    if (!in.Text(skip) || !in.Text(skip) || !in.Text(skip)) return false;
    if (!in.Text(first)) return false;
    // A file may end after the module's items; that is a good read with HasTrl left false.
    if (first == "EOF") return true;
  }
  if (first == "[TRL]") {
    std::string inForce, reflect;
    // inForce is read only to move past it. Of the reflect item, any word but "Open" means the
    // short.
    if (!in.Text(inForce) || !in.Double(c.Trl.Line1FMin) || !in.Double(c.Trl.Line1FMax) ||
        !in.Double(c.Trl.Line2FMin) || !in.Double(c.Trl.Line2FMax) || !in.Text(reflect))
      return false;
    c.Trl.ReflectOpen = EqualsNoCase(reflect, "Open");
    c.HasTrl = true;
    return true;
  }
  double reflect = 0.0;
  // The caller has already taken this item off the reader as text, so the first of the five
  // numbers is converted here and the other four are read.
  c.Trl.Line1FMin = Val(first);
  if (!in.Double(c.Trl.Line1FMax) || !in.Double(c.Trl.Line2FMin) || !in.Double(c.Trl.Line2FMax) ||
      !in.Double(reflect))
    return false;
  c.Trl.ReflectOpen = reflect != 0.0;
  c.HasTrl = true;
  return true;
}

}  // namespace

bool ParseKitFlag(std::string_view item, bool& out) {
  if (EqualsNoCase(item, "#TRUE#")) {
    out = true;
    return true;
  }
  if (EqualsNoCase(item, "#FALSE#")) {
    out = false;
    return true;
  }
  // CBool takes whatever is not one of the two # forms; `out` is written only on success.
  auto b = CBool(item);
  if (!b.ok()) return false;
  out = b.value;
  return true;
}

KitReadResult ParseKitFile(std::string_view bytes, KitReaderKind kind, KitFileContents& out) {
  KitItems in(bytes);
  KitFileContents c;
  CalKitDef& k = c.kit;
  auto failed = [&] { return KitReadResult{false, in.Error()}; };

  if (!in.Text(k.Name) || !in.Flag(k.Male)) return failed();
  k.Name = CleanName(k.Name);
  if (!in.Single(k.ShortOffset) || !in.Double(k.ShortDelay) || !in.Single(k.OpenOffset) ||
      !in.Double(k.OpenDelay) || !in.Double(k.C0) || !in.Double(k.C1) || !in.Double(k.C2) ||
      !in.Double(k.C3) || !in.Double(k.ShortL) || !in.Double(k.ShortLoss) || !in.Double(k.OpenLoss))
    return failed();

  if (!in.Flag(k.LoadDataAvail)) return failed();
  if (k.LoadDataAvail && !in.Table(k.LoadData)) return failed();

  if (!in.Flag(c.ThruFlag)) return failed();
  if (c.ThruFlag) {
    // A port-2 reader steps over one line per row, which fits Rows ending each row with EndLine.
    // c.Thru then keeps its defaults although ThruFlag is true, so the flag alone does not prove
    // that thru rows are present.
    if (kind == KitReaderKind::Port2 || kind == KitReaderKind::LibraryPort2) {
      for (int i = 0; i < kKitTableRows; ++i) {
        if (!in.SkipLine()) return failed();
      }
    } else if (!in.Table(c.Thru)) {
      return failed();
    }
  }

  std::string item;
  // Read as text because either the short/open flag or EOF can stand here.
  if (!in.Text(item)) return failed();
  if (item != "EOF") {
    // The item is parsed outside KitItems, so `in` holds no error for it and the description is
    // given directly.
    if (!ParseKitFlag(item, k.ShortOpenByData)) return {false, ConvErrorText(ConvError::TypeMismatch)};
    c.HasShortOpenFlag = true;
    if (k.ShortOpenByData && (!in.Table(k.ShortData) || !in.Table(k.OpenData))) return failed();

    // The library kinds leave HasTrl false even when the file has a "[TRL]" block, so a caller
    // sees no TRL data to apply.
    if (kind != KitReaderKind::Library && kind != KitReaderKind::LibraryPort2) {
      if (!in.Text(item)) return failed();
      if (item != "EOF" && !ReadTrlTail(in, item, c)) return failed();
    }
  }
  // The only write to `out`; each failure has returned before it.
  out = std::move(c);
  return {true, {}};
}

namespace {

// Narrows a value for the file without ever failing: one that CSng rejects is replaced by the
// largest finite single of its sign, so 1e39 is written as about 3.4028e38.
float ToFileSingle(double v) {
  auto f = CSng(v);
  if (f.ok()) return f.value;
  return v > 0 ? 3.402823466e38f : -3.402823466e38f;
}

void Rows(ItemWriter& w, const StandardDataTable& t) {
  for (int i = 0; i < kKitTableRows; ++i) {
    // Undoes the scaling of FreqMHz, so 300000 Hz is written as 0.3.
    w.Double(static_cast<double>(t.Freq[i]) / 1e6).Single(t.Re[i]).Single(t.Im[i]).EndLine();
  }
}

void Rows(ItemWriter& w, const ThruDataTable& t) {
  for (int i = 0; i < kKitTableRows; ++i) {
    w.Double(static_cast<double>(t.Freq[i]) / 1e6)
        .Single(t.S11Re[i]).Single(t.S11Im[i]).Single(t.S21Re[i]).Single(t.S21Im[i])
        .Single(t.S12Re[i]).Single(t.S12Im[i]).Single(t.S22Re[i]).Single(t.S22Im[i])
        .EndLine();
  }
}

ItemWriter& LiteralFlag(ItemWriter& w, bool on) { return w.Bare(on ? "#TRUE#" : "#FALSE#"); }

}  // namespace

std::string WriteEditorKitFile(const KitFileContents& c) {
  const CalKitDef& k = c.kit;
  ItemWriter w;
  w.String(k.Name).EndLine();
  w.Flag(k.Male).EndLine();
  w.Single(k.ShortOffset).Double(k.ShortDelay).Single(k.OpenOffset).Double(k.OpenDelay)
      .Double(k.C0).Double(k.C1).Double(k.C2).Double(k.C3).EndLine();
  w.Double(k.ShortL).EndLine();
  w.Double(k.ShortLoss).Double(k.OpenLoss).EndLine();
  w.Flag(k.LoadDataAvail).EndLine();
  // Rows follow exactly when the flag just written is true; the parser depends on this to know
  // where the next item starts.
  if (k.LoadDataAvail) Rows(w, k.LoadData);
  w.Flag(c.ThruFlag).EndLine();
  if (c.ThruFlag) Rows(w, c.Thru);
  w.Flag(k.ShortOpenByData).EndLine();
  if (k.ShortOpenByData) {
    Rows(w, k.ShortData);
    Rows(w, k.OpenData);
  }
  // Without a TRL block, EOF lands where the parser looks for the first of the five numbers, and
  // it accepts that as the end.
  if (c.HasTrl) {
    w.Double(c.Trl.Line1FMin).EndLine();
    w.Double(c.Trl.Line1FMax).EndLine();
    w.Double(c.Trl.Line2FMin).EndLine();
    w.Double(c.Trl.Line2FMax).EndLine();
    w.Integer(c.Trl.ReflectOpen ? 1 : 0).EndLine();
  }
  w.Bare("EOF").EndLine();
  return w.Take();
}

std::string WriteLibraryKitFile(const LibraryKitFile& f) {
  const CalKitDef& k = f.kit;
  ItemWriter w;
  w.String(k.Name).EndLine();
  LiteralFlag(w, k.Male).EndLine();
  w.Single(k.ShortOffset).Single(ToFileSingle(k.ShortDelay)).Single(k.OpenOffset)
      .Single(ToFileSingle(k.OpenDelay)).Double(k.C0).Double(k.C1).Double(k.C2).Double(k.C3)
      .EndLine();
  w.Double(k.ShortL).EndLine();
  w.Single(ToFileSingle(k.ShortLoss)).Single(ToFileSingle(k.OpenLoss)).EndLine();
  LiteralFlag(w, k.LoadDataAvail).EndLine();
  if (k.LoadDataAvail) Rows(w, k.LoadData);
  // Flag and rows hang on one value, so a null Thru gives a false flag instead of a true one with
  // no rows behind it.
  const bool thru = f.ThruDataAvail && f.Thru != nullptr;
  LiteralFlag(w, thru).EndLine();
  if (thru) Rows(w, *f.Thru);
  // This follows ShortOpenDataAvail, whereas the editor's file follows ShortOpenByData.
  w.Flag(k.ShortOpenDataAvail).EndLine();
  if (k.ShortOpenDataAvail) {
    Rows(w, k.ShortData);
    Rows(w, k.OpenData);
  }
  if (f.UseEcal) {
    w.String("[ECal]").EndLine();
    // ReadTrlTail skips exactly three items after the "[ECal]" heading, so these three must stay
    // three.
    w.Integer(1).EndLine();
    w.Integer(f.EcalMode).EndLine();
    w.String(f.Port1Name).EndLine();
  }
  w.String("[TRL]").EndLine();
  w.Flag(f.TrlInForce).EndLine();
  w.Double(f.Trl.Line1FMin).EndLine();
  w.Double(f.Trl.Line1FMax).EndLine();
  w.Double(f.Trl.Line2FMin).EndLine();
  w.Double(f.Trl.Line2FMax).EndLine();
  // The comparison is exact: "open" is written as "Short".
  w.String(f.TRLReflectType == "Open" ? "Open" : "Short").EndLine();
  w.Bare("EOF").EndLine();
  return w.Take();
}

}  // namespace vorn
