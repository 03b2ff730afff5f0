/*
 * Answers instrument commands from recorded files. Demo_SendCommand picks the source by the
 * command's first letter, ReadItems fills a reply from it, and SetReply makes that the one current
 * reply, replacing whatever was unread. Demo_QueueLength and Demo_ReadReply then work on it
 * through a shared read position. A sweep may be set aside until its trigger and released at a
 * timed rate. Data that cannot be used leads to Fail, after which commands are refused.
 */
#include "instrument/demo_emulator.h"

#include <algorithm>
#include <array>

#include "base/text_file.h"

#include "instrument/sweep_timing.h"

namespace vorn {

namespace {

constexpr std::array<const char*, 11> kBandwidthSuffix = {
    "140k.dat", "70k.dat", "35k.dat", "15k.dat", "10k.dat", "5k.dat",
    "1k.dat",   "500.dat", "100.dat", "50.dat",  "10.dat"};

constexpr int64_t kPointRecordBytes = 64;

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::string DemoSweepFileName(int demoNumber, int bandwidthIndex) {
  if (bandwidthIndex < 0 || bandwidthIndex >= static_cast<int>(kBandwidthSuffix.size())) return {};
  return "Demo_dat" + std::to_string(demoNumber) + "_" + kBandwidthSuffix[bandwidthIndex];
}

std::string DemoFailureMessage(const std::string& demoPath) {
  return "Unexpected erorr encountered. Check folder " + demoPath + " is installed. Program will close";
}

// ---------------------------------------------------------------------------------
// Items

DemoEmulator::ParsedItems DemoEmulator::ParseItems(const std::string& text) {
  ParsedItems out;
  out.items.reserve(text.size() / 3);
  const size_t n = text.size();
  size_t at = 0;
  for (;;) {
    // Line ends and blanks between items are separators; nothing else left: the end.
    while (at < n && (IsLineEnd(text[at]) || IsBlank(text[at]))) ++at;
    if (at == n) return out;
    // One item: up to the next comma or line end. An empty item between two commas is
    // not a number.
    const size_t from = at;
    while (at < n && text[at] != ',' && !IsLineEnd(text[at])) ++at;
    size_t b = from, e = at;
    // Only one terminator is consumed here: in "12,,7" the second comma then yields an empty, bad
    // item, while a line end straight after "12," is skipped as a separator.
    if (at < n) ++at;  // the comma or line end that ended it
    if (e - b > 16) {
      out.badAfter = true;
      return out;
    }
    while (b < e && IsBlank(text[b])) ++b;
    while (e > b && IsBlank(text[e - 1])) --e;
    int v = 0;
    bool bad = b == e;
    for (size_t i = b; i < e && !bad; ++i) {
      const char c = text[i];
      if (c < '0' || c > '9') {
        bad = true;
        break;
      }
      v = v * 10 + (c - '0');
      // Stopping at the first value above 255 also keeps v from overflowing on a long run of
      // digits.
      bad = v > 255;
    }
    if (bad) {
      // Items before the bad one are kept, so commands that need only those still succeed.
      out.badAfter = true;
      return out;
    }
    out.items.push_back(static_cast<uint8_t>(v));
  }
}

void DemoEmulator::ItemFile::Open(std::shared_ptr<const ParsedItems> items) {
  items_ = std::move(items);
  next_ = 0;
}

int64_t DemoEmulator::ItemFile::Take(int64_t max, std::string& out) {
  if (!items_ || max <= 0) return 0;
  const std::vector<uint8_t>& v = items_->items;
  const size_t k = std::min(v.size() - next_, static_cast<size_t>(max));
  out.append(reinterpret_cast<const char*>(v.data() + next_), k);
  next_ += k;
  return static_cast<int64_t>(k);
}

std::shared_ptr<const DemoEmulator::ParsedItems> DemoEmulator::Load(const std::string& path) {
  std::error_code ec1, ec2;
  // Time and size are taken before the text is read, so a file rewritten in between is stored
  // under its old stamp and parsed again at the next Load.
  const auto written = std::filesystem::last_write_time(path, ec1);
  const auto size = std::filesystem::file_size(path, ec2);
  const bool known = !ec1 && !ec2;
  if (known) {
    const auto it = parsed_.find(path);
    if (it != parsed_.end() && it->second.written == written && it->second.size == size)
      return it->second.items;
  }
  // Only a regular file of bounded size: a pipe or a device at the name fails at once.
  std::string text;
  if (!ReadWholeFile(path, text).ok) return nullptr;
  auto items = std::make_shared<const ParsedItems>(ParseItems(text));
  ++filesParsed_;
  if (known) parsed_[path] = CachedFile{written, size, items};
  return items;
}

bool DemoEmulator::OpenItems(ItemFile& file, const std::string& path) {
  std::shared_ptr<const ParsedItems> items = Load(path);
  if (!items) return false;
  file.Open(std::move(items));
  return true;
}

// ---------------------------------------------------------------------------------
// DemoEmulator

DemoEmulator::DemoEmulator(const VnaState& state, Prompter& prompter, Clock* clock)
    : state_(state), prompter_(prompter), clock_(clock) {}

DemoEmulator::~DemoEmulator() = default;

bool DemoEmulator::MemoryFileOpen() const { return memoryFile_.IsOpen(); }
bool DemoEmulator::SweepFileOpen() const { return sweepFile_.IsOpen(); }

void DemoEmulator::SetReply(std::string bytes) {
  reply_ = std::move(bytes);
  replyLength_ = static_cast<int64_t>(reply_.size());
  readPosition_ = replyLength_ > 0 ? 1 : 0;
  // Clears the pacing too, so PaceSweep has to come after SetReply.
  sweepMsPerPoint_ = 0.0;
}

void DemoEmulator::PaceSweep() {
  if (clock_ == nullptr || replyLength_ <= 0) return;
  sweepBegan_ = clock_->NowMs();
  sweepMsPerPoint_ = PlanPointMs(state_, 2);
}

std::string DemoEmulator::Fail() {
  memoryFile_.Close();
  sweepFile_.Close();
  SetReply({});
  if (!endRequested_) {
    // Set before the message appears, so a command sent while it is open is refused and the
    // message is not shown twice.
    endRequested_ = true;
    prompter_.Message(DemoFailureMessage(state_.folders.DemoPath), {}, MsgButtons::OK, MsgIcon::None);
    if (RequestProgramEnd) RequestProgramEnd();
  }
  return kUsbError;
}

bool DemoEmulator::ReadItems(ItemFile& file, const std::string& name, int64_t count,
                             bool wrapAtEnd, std::string& reply) {
  if (name.empty()) return false;
  // Folder and name are joined as they stand, so DemoPath must end with its separator.
  const std::string path = state_.folders.DemoPath + name;
  // Whether an item came since the file was (re)opened: a file that is open already
  // stands after an item.
  bool readSinceOpen = file.IsOpen();
  if (!file.IsOpen() && !OpenItems(file, path)) return false;
  reply.clear();
  reply.reserve(static_cast<size_t>(std::max<int64_t>(count, 0)));
  while (static_cast<int64_t>(reply.size()) < count) {
    if (file.Take(count - static_cast<int64_t>(reply.size()), reply) > 0) {
      readSinceOpen = true;
      continue;
    }
    if (file.BadNext()) return false;
    // A file that ends inside a reply: the sweep file starts again from its beginning;
    // any other file is short of data. A file with no items at all can never fill a
    // reply.
    if (!wrapAtEnd || !readSinceOpen) return false;
    if (!OpenItems(file, path)) return false;
    readSinceOpen = false;
  }
  // An exhausted file is closed so that the next command starts it afresh; otherwise the next one
  // reads on from here. A sweep of 201 points takes 12864 items: from a file of 20000 the second
  // sweep finds 7136 left and takes 5728 more from the beginning.
  if (file.AtEnd()) file.Close();
  return true;
}

std::string DemoEmulator::Demo_SendCommand(const std::string& command) {
  if (command.empty()) return kUsbError;
  if (endRequested_) return kUsbError;
  std::string reply;
  bool sweep = false;  // the reply is a sweep that begins now
  switch (command[0]) {
    case 'P': {
      // The count byte; the address bytes that follow make no difference.
      const int64_t count = command.size() > 1 ? static_cast<uint8_t>(command[1]) : 0;
      if (!ReadItems(memoryFile_, kDemoMemoryFile, count, false, reply)) return Fail();
      break;
    }
    case 'V': {
      // Local, so that each version query reads from the first item.
      ItemFile version;
      if (!ReadItems(version, kDemoVersionFile, 3, false, reply)) return Fail();
      break;
    }
    case 'A': {
      const int64_t count = std::max(state_.plan.NumPoints, 0) * kPointRecordBytes;
      if (!ReadItems(sweepFile_,
                     DemoSweepFileName(state_.demo.DemoNumber, state_.plan.BandwidthIndex), count,
                     true, reply))
        return Fail();
      sweepHeld_ = trigMode_ == kManualTrigger;
      sweep = !sweepHeld_;
      if (sweepHeld_) {
        // The points are read at the "A" command itself, so a change of plan before the trigger
        // alters the pace of the held sweep but not its data.
        heldSweep_ = std::move(reply);
        reply.clear();
      }
      break;
    }
    case 'D':
      // The manual trigger starts the sweep that waits for it; with none it is lost.
      if (sweepHeld_) reply = std::move(heldSweep_);
      sweep = sweepHeld_;
      DropHeldSweep();
      break;
    case 'O':
      DropHeldSweep();
      reply = "XX";
      break;
    case 'Y':
      // The mode is the raw value of the third byte, so manual is the byte 4, not the character
      // '4'.
      if (command.size() > 2 && command[1] == 'T') trigMode_ = static_cast<uint8_t>(command[2]);
      break;
    default:
      break;
  }
  SetReply(std::move(reply));
  if (sweep) PaceSweep();
  return kUsbOk;
}

std::string DemoEmulator::Demo_ReadReply(int32_t n) {
  if (replyLength_ <= 0 || n <= 0) return {};
  const int64_t from = readPosition_ - 1;
  const int64_t take = std::clamp<int64_t>(replyLength_ - from, 0, n);
  std::string out = reply_.substr(static_cast<size_t>(from), static_cast<size_t>(take));
  // Moves on by n even when fewer bytes were left: for a 100-byte reply, reads of 64 give 64 and
  // then 36 bytes, the position passes 100 and the reply is dropped.
  readPosition_ += n;
  if (readPosition_ > replyLength_) SetReply({});
  return out;
}

int32_t DemoEmulator::Demo_QueueLength() {
  if (replyLength_ <= 0) return 0;
  int64_t sent = replyLength_;
  if (sweepMsPerPoint_ > 0.0)
    sent = static_cast<int64_t>(SweepBytesDue(ElapsedMs(sweepBegan_, clock_->NowMs()), sweepMsPerPoint_,
                                              kPointRecordBytes, static_cast<size_t>(replyLength_)));
  // Reads may run ahead of the timed release, which would make this negative: 128 bytes due with
  // 192 already read gives -64, reported as 0.
  return static_cast<int32_t>(std::max<int64_t>(sent - readPosition_ + 1, 0));
}

// A sweep waiting for its trigger survives this and can still be started by "D".
void DemoEmulator::Demo_Purge() { SetReply({}); }

void DemoEmulator::DropHeldSweep() {
  sweepHeld_ = false;
  heldSweep_.clear();
}

// Closing the sweep file makes the next sweep start from its first item; the memory file and the
// trigger mode are left alone.
void DemoEmulator::Demo_CloseFiles() {
  SetReply({});
  DropHeldSweep();
  sweepFile_.Close();
}

// Keeps the parsed files and the end request, so after a failure commands stay refused.
void DemoEmulator::Demo_Init() {
  memoryFile_.Close();
  sweepFile_.Close();
  SetReply({});
  DropHeldSweep();
  trigMode_ = 0;
}

}  // namespace vorn
