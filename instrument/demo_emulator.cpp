#include "instrument/demo_emulator.h"

#include <algorithm>
#include <array>

namespace vorn {

namespace {

constexpr std::array<const char*, 11> kBandwidthSuffix = {
    "140k.dat", "70k.dat", "35k.dat", "15k.dat", "10k.dat", "5k.dat",
    "1k.dat",   "500.dat", "100.dat", "50.dat",  "10.dat"};

constexpr int64_t kPointRecordBytes = 64;

bool IsLineEnd(int c) { return c == '\n' || c == '\r'; }
bool IsBlank(int c) { return c == ' ' || c == '\t'; }

}  // namespace

std::string DemoSweepFileName(int demoNumber, int bandwidthIndex) {
  if (bandwidthIndex < 0 || bandwidthIndex >= static_cast<int>(kBandwidthSuffix.size())) return {};
  return "Demo_dat" + std::to_string(demoNumber) + "_" + kBandwidthSuffix[bandwidthIndex];
}

std::string DemoFailureMessage(const std::string& demoPath) {
  return "Unexpected erorr encountered. Check folder " + demoPath + " is installed. Program will close";
}

// ---------------------------------------------------------------------------------
// ItemFile

bool DemoEmulator::ItemFile::Open(const std::string& path) {
  Close();
  in_.open(path, std::ios::binary);
  path_ = path;
  return in_.is_open();
}

void DemoEmulator::ItemFile::Close() {
  if (in_.is_open()) in_.close();
  in_.clear();
}

bool DemoEmulator::ItemFile::AtEnd() {
  for (;;) {
    int c = in_.peek();
    if (c == std::char_traits<char>::eof()) return true;
    if (!IsLineEnd(c) && !IsBlank(c)) return false;
    in_.get();
  }
}

DemoEmulator::ItemFile::Next DemoEmulator::ItemFile::Read(uint8_t& value) {
  if (AtEnd()) return Next::End;
  // One item: up to the next comma or line end. Line ends and blanks between items are
  // separators; an empty item between two commas is not a number.
  std::string text;
  for (;;) {
    int c = in_.get();
    if (c == std::char_traits<char>::eof() || IsLineEnd(c)) break;
    if (c == ',') break;
    text.push_back(static_cast<char>(c));
    if (text.size() > 16) return Next::Bad;
  }
  size_t b = 0, e = text.size();
  while (b < e && IsBlank(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && IsBlank(static_cast<unsigned char>(text[e - 1]))) --e;
  if (b == e) return Next::Bad;
  int v = 0;
  for (size_t i = b; i < e; ++i) {
    char c = text[i];
    if (c < '0' || c > '9') return Next::Bad;
    v = v * 10 + (c - '0');
    if (v > 255) return Next::Bad;
  }
  value = static_cast<uint8_t>(v);
  return Next::Item;
}

// ---------------------------------------------------------------------------------
// DemoEmulator

DemoEmulator::DemoEmulator(const VnaState& state, Prompter& prompter)
    : state_(state), prompter_(prompter) {}

DemoEmulator::~DemoEmulator() = default;

bool DemoEmulator::MemoryFileOpen() const { return memoryFile_.IsOpen(); }
bool DemoEmulator::SweepFileOpen() const { return sweepFile_.IsOpen(); }

void DemoEmulator::SetReply(std::string bytes) {
  reply_ = std::move(bytes);
  replyLength_ = static_cast<int64_t>(reply_.size());
  readPosition_ = replyLength_ > 0 ? 1 : 0;
}

std::string DemoEmulator::Fail() {
  memoryFile_.Close();
  sweepFile_.Close();
  SetReply({});
  if (!endRequested_) {
    endRequested_ = true;
    prompter_.Message(DemoFailureMessage(state_.folders.DemoPath), {}, MsgButtons::OK, MsgIcon::None);
    if (RequestProgramEnd) RequestProgramEnd();
  }
  return kUsbError;
}

bool DemoEmulator::ReadItems(ItemFile& file, const std::string& name, int64_t count,
                             bool wrapAtEnd, std::string& reply) {
  if (name.empty()) return false;
  const std::string path = state_.folders.DemoPath + name;
  // Whether an item came since the file was (re)opened: a file that is open already
  // stands after an item.
  bool readSinceOpen = file.IsOpen();
  if (!file.IsOpen() && !file.Open(path)) return false;
  reply.clear();
  reply.reserve(static_cast<size_t>(std::max<int64_t>(count, 0)));
  while (static_cast<int64_t>(reply.size()) < count) {
    uint8_t v = 0;
    switch (file.Read(v)) {
      case ItemFile::Next::Item:
        reply.push_back(static_cast<char>(v));
        readSinceOpen = true;
        break;
      case ItemFile::Next::Bad:
        return false;
      case ItemFile::Next::End:
        // A file that ends inside a reply: the sweep file starts again from its
        // beginning; any other file is short of data. A file with no items at all
        // can never fill a reply.
        if (!wrapAtEnd || !readSinceOpen) return false;
        if (!file.Open(path)) return false;
        readSinceOpen = false;
        break;
    }
  }
  if (file.AtEnd()) file.Close();
  return true;
}

std::string DemoEmulator::Demo_SendCommand(const std::string& command) {
  if (command.empty()) return kUsbError;
  if (endRequested_) return kUsbError;
  std::string reply;
  switch (command[0]) {
    case 'P': {
      // The count byte; the address bytes that follow make no difference.
      const int64_t count = command.size() > 1 ? static_cast<uint8_t>(command[1]) : 0;
      if (!ReadItems(memoryFile_, kDemoMemoryFile, count, false, reply)) return Fail();
      break;
    }
    case 'V': {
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
      break;
    }
    case 'O':
      reply = "XX";
      break;
    default:
      break;
  }
  SetReply(std::move(reply));
  return kUsbOk;
}

std::string DemoEmulator::Demo_ReadReply(int32_t n) {
  if (replyLength_ <= 0 || n <= 0) return {};
  const int64_t from = readPosition_ - 1;
  const int64_t take = std::clamp<int64_t>(replyLength_ - from, 0, n);
  std::string out = reply_.substr(static_cast<size_t>(from), static_cast<size_t>(take));
  readPosition_ += n;
  if (readPosition_ > replyLength_) SetReply({});
  return out;
}

int32_t DemoEmulator::Demo_QueueLength() {
  if (replyLength_ <= 0) return 0;
  return static_cast<int32_t>(replyLength_ - readPosition_ + 1);
}

void DemoEmulator::Demo_Purge() { SetReply({}); }

void DemoEmulator::Demo_CloseFiles() {
  SetReply({});
  sweepFile_.Close();
}

void DemoEmulator::Demo_Init() {
  memoryFile_.Close();
  sweepFile_.Close();
  SetReply({});
}

}  // namespace vorn
