/*
 * Takes the host's bytes, cuts them into registered commands and queues the answers. HostWrite
 * adds to the pending input and runs Parse, which logs each complete command and calls its
 * handler; the handler's Reply fills the queue that HostRead empties. Incomplete commands stay
 * pending between writes. Handlers share the memory images, the plan point count and the log
 * through the AnalyserSim they are given.
 */
#include "sim/analyser_sim.h"

#include <algorithm>
#include <cstdio>

#include "platform/usb/ft_driver.h"
#include "sim/analyser_commands.h"

namespace vorn {

AnalyserSim::AnalyserSim()
    : descriptions_{"VornVNA Series Analyzer", "VornVNA 506"},
      eeprom_(kEepromSize, 0),
      flash_(kFlashSize, 0) {
  // All identity blocks are blanked first, as the EEPROM starts as zeros; then blocks 1 and 2 get
  // their text. The sum is fixed after these writes because WriteEeprom does not update it.
  for (int i = 1; i <= kIdentityBlocks; ++i) SetIdentityBlock(i, "");
  SetIdentityBlock(1, "VornVNA 506");
  SetBatchAndSerial(1, 123);
  FixEepromSum();
  InstallAnalyserCommands(*this);
}

std::string AnalyserSim::Description() const {
  return descriptions_.empty() ? std::string() : descriptions_.front();
}

bool AnalyserSim::AnswersTo(const std::string& description) const {
  return std::find(descriptions_.begin(), descriptions_.end(), description) !=
         descriptions_.end();
}

void AnalyserSim::SetDescriptions(std::vector<std::string> descriptions) {
  descriptions_ = std::move(descriptions);
}

void AnalyserSim::HostWrite(const uint8_t* data, size_t n) {
  pending_.append(reinterpret_cast<const char*>(data), n);
  Parse();
}

size_t AnalyserSim::HostRead(uint8_t* buf, size_t n) {
  // A short queue gives a short read, and an empty one returns 0 without waiting.
  size_t k = std::min(n, out_.size());
  std::copy_n(out_.begin(), k, buf);
  out_.erase(out_.begin(), out_.begin() + static_cast<std::ptrdiff_t>(k));
  return k;
}

void AnalyserSim::Purge(uint32_t mask) {
  // Only queued replies are dropped; a partly received command stays pending.
  if (mask & FT_PURGE_RX) out_.clear();
}

// Clears both directions, but memory, settings, registered commands and the log survive.
void AnalyserSim::Reset() {
  out_.clear();
  pending_.clear();
}

void AnalyserSim::SetIdentityBlock(int block, std::string_view text) {
  if (block < 1 || block > kIdentityBlocks) return;
  std::string b(text.substr(0, kIdentityBlockSize));
  b.resize(kIdentityBlockSize, ' ');
  WriteEeprom(static_cast<uint32_t>((block - 1) * kIdentityBlockSize), b);
}

std::string AnalyserSim::IdentityBlock(int block) const {
  if (block < 1 || block > kIdentityBlocks) return {};
  return ReadEeprom(static_cast<uint32_t>((block - 1) * kIdentityBlockSize), kIdentityBlockSize);
}

void AnalyserSim::SetBatchAndSerial(uint32_t batch, uint32_t serial) {
  char text[16];
  // The modulo keeps each number at five digits, so the text always fills the 11-byte block: batch
  // 1, serial 123 give "0000100123 ".
  std::snprintf(text, sizeof text, "%05u%05u ", batch % 100000u, serial % 100000u);
  SetIdentityBlock(2, text);
}

// A read of 2 bytes at 65535 returns the last byte and then byte 0.
std::string AnalyserSim::ReadEeprom(uint32_t address, size_t n) const {
  std::string out(n, '\0');
  for (size_t k = 0; k < n; ++k)
    out[k] = static_cast<char>(eeprom_[(address + k) % kEepromSize]);
  return out;
}

void AnalyserSim::WriteEeprom(uint32_t address, std::string_view bytes) {
  for (size_t k = 0; k < bytes.size(); ++k)
    eeprom_[(address + k) % kEepromSize] = static_cast<uint8_t>(bytes[k]);
}

std::string AnalyserSim::ReadFlash(uint32_t address, size_t n) const {
  std::string out(n, '\0');
  for (size_t k = 0; k < n; ++k) {
    // Adding as size_t keeps a high address from wrapping round to the start of flash on 64-bit
    // builds.
    size_t a = size_t{address} + k;
    if (a < flash_.size()) out[k] = static_cast<char>(flash_[a]);
  }
  return out;
}

void AnalyserSim::WriteFlash(uint32_t address, std::string_view bytes) {
  for (size_t k = 0; k < bytes.size(); ++k) {
    size_t a = size_t{address} + k;
    if (a < flash_.size()) flash_[a] = static_cast<uint8_t>(bytes[k]);
  }
}

void AnalyserSim::FixEepromSum() {
  uint32_t sum = 0;
  for (size_t a = 0; a + 1 < kEepromSize; ++a) sum += eeprom_[a];
  eeprom_[kEepromSize - 1] = static_cast<uint8_t>(sum & 0xFF);
}

void AnalyserSim::AddCommand(SimCommand command) {
  // An empty prefix would match any input and could use up no bytes, leaving Parse in an endless
  // loop.
  if (command.prefix.empty()) return;
  for (SimCommand& c : commands_) {
    if (c.prefix == command.prefix) {
      // Replacing in place keeps prefixes unique, so FindCommand has one possible match. Pointers
      // it returned earlier may dangle once push_back below has grown the list.
      c = std::move(command);
      return;
    }
  }
  commands_.push_back(std::move(command));
}

const SimCommand* AnalyserSim::FindCommand(std::string_view prefix) const {
  for (const SimCommand& c : commands_)
    if (c.prefix == prefix) return &c;
  return nullptr;
}

void AnalyserSim::Reply(std::string_view bytes) {
  out_.insert(out_.end(), bytes.begin(), bytes.end());
}

std::vector<std::string> AnalyserSim::CommandNames() const {
  std::vector<std::string> names;
  names.reserve(log_.size());
  for (const SimCommandRecord& r : log_) names.push_back(r.command);
  return names;
}

// Reads at most the first 4 bytes; 1F D8 gives 8152 and empty input gives 0.
uint32_t AnalyserSim::BigEndian(std::string_view bytes) {
  uint32_t v = 0;
  for (size_t k = 0; k < bytes.size() && k < 4; ++k)
    v = (v << 8) | static_cast<uint8_t>(bytes[k]);
  return v;
}

void AnalyserSim::Log(SimCommandRecord record) {
  AppendBounded(log_, std::move(record), logLimit_);
}

// Chooses the longest registered prefix that starts the input. The position only moves forward
// inside the loop, and the consumed bytes are erased once at the end, so the views into pending_
// stay valid between commands.
void AnalyserSim::Parse() {
  size_t pos = 0;
  while (pos < pending_.size()) {
    std::string_view buf = std::string_view(pending_).substr(pos);
    const SimCommand* best = nullptr;
    bool longerPossible = false;
    size_t common = 0;  // longest start of buf shared with a prefix
    for (const SimCommand& c : commands_) {
      std::string_view p = c.prefix;
      if (buf.size() >= p.size() && buf.substr(0, p.size()) == p) {
        if (best == nullptr || p.size() > best->prefix.size()) best = &c;
      } else if (buf.size() < p.size() && p.substr(0, buf.size()) == buf) {
        longerPossible = true;
      }
      size_t k = 0;
      while (k < buf.size() && k < p.size() && buf[k] == p[k]) ++k;
      common = std::max(common, k);
    }
    // Waits even if a shorter prefix already matches, since the next byte may complete a longer
    // one.
    if (longerPossible) break;  // wait for the byte that decides
    if (best == nullptr) {
      // Skips the shared start and the first byte that does not fit. If some prefix begins with
      // "Y" but none matches "YZ", both bytes are logged as one unknown command.
      size_t len = std::min(buf.size(), common + 1);
      Log(SimCommandRecord{std::string(buf.substr(0, len)), {}, false});
      pos += len;
      continue;
    }
    size_t need = best->prefix.size() + best->argBytes;
    if (buf.size() < need) break;
    if (best->moreBytes) {
      // Asked again at each Parse until the command is complete, so the count function should have
      // no side effects. It sees the state left by the commands before this one.
      size_t more = best->moreBytes(*this, buf.substr(best->prefix.size(), best->argBytes));
      need += more;
      if (buf.size() < need) break;
    }
    SimCommandRecord record{best->prefix,
                            std::string(buf.substr(best->prefix.size(), need - best->prefix.size())),
                            true};
    auto handler = best->handler;  // the handler may change the registry
    pos += need;
    // Logged before the handler runs, so a handler that searches the log finds its own command
    // there too.
    Log(record);
    if (handler) handler(*this, record.args);
  }
  // What remains is the start of an unfinished command, kept for the next write.
  pending_.erase(0, pos);
}

}  // namespace vorn
