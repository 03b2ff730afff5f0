#pragma once
// The byte road the receiver readers take: a command out, fixed-length replies and
// 128-byte low-frequency blocks in. UsbLinkStream puts it on the USB link; tests and
// benchmarks may read from memory instead.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "instrument/usb_link.h"

namespace vorn {

class PointStream {
public:
  virtual ~PointStream() = default;
  virtual std::string SendUSB(const std::string& command) = 0;
  // Up to n bytes; shorter when the analyser stopped sending.
  virtual std::string ReadUSB(int32_t n) = 0;
  virtual std::string ReadBlock128() = 0;
  // count words of four bytes into dst (room for 4 x count bytes), each read with
  // ReadUSB(4), stopping at the first word that comes short; the number of whole words.
  virtual int ReadWords(char* dst, int count) {
    for (int k = 0; k < count; ++k) {
      const std::string w = ReadUSB(4);
      if (w.size() != 4) return k;
      std::copy_n(w.data(), 4, dst + 4 * k);
    }
    return count;
  }
};

class UsbLinkStream final : public PointStream {
public:
  explicit UsbLinkStream(UsbLink& link) : link_(link) {}
  std::string SendUSB(const std::string& command) override { return link_.SendUSB(command); }
  std::string ReadUSB(int32_t n) override { return link_.ReadUSB(n); }
  std::string ReadBlock128() override { return link_.ReadBlock128(); }
  // A point's words with one read of the link (one driver call): the words that came
  // whole count; the bytes of a short one are taken with them.
  int ReadWords(char* dst, int count) override {
    if (count <= 0) return 0;
    const std::string bytes = link_.ReadUSB(4 * count);
    const int whole = static_cast<int>(std::min<std::size_t>(bytes.size() / 4, static_cast<std::size_t>(count)));
    std::copy_n(bytes.data(), 4 * whole, dst);
    return whole;
  }

private:
  UsbLink& link_;
};

// Replies taken from a byte string held in memory (tests, benchmarks); a read past the
// end returns what is left. Commands sent are recorded.
class MemoryPointStream final : public PointStream {
public:
  MemoryPointStream() = default;
  explicit MemoryPointStream(std::string bytes) : bytes_(std::move(bytes)) {}
  void Reset(std::string bytes) {
    bytes_ = std::move(bytes);
    pos_ = 0;
  }
  void Rewind() { pos_ = 0; }
  std::size_t Remaining() const { return bytes_.size() - pos_; }

  std::string SendUSB(const std::string& command) override {
    sent.push_back(command);
    if (onSend) onSend(command, *this);
    return "OK";
  }
  std::string ReadUSB(int32_t n) override {
    const std::size_t take = n <= 0 ? 0 : std::min<std::size_t>(n, Remaining());
    std::string r = bytes_.substr(pos_, take);
    pos_ += take;
    return r;
  }
  std::string ReadBlock128() override { return ReadUSB(128); }
  int ReadWords(char* dst, int count) override {
    const int whole = static_cast<int>(std::min<std::size_t>(count < 0 ? 0 : count, Remaining() / 4));
    std::copy_n(bytes_.data() + pos_, 4 * whole, dst);
    pos_ += 4 * whole;
    if (whole < count) pos_ = bytes_.size();  // the short word's bytes are read too
    return whole;
  }
  void Append(const std::string& more) { bytes_ += more; }

  std::vector<std::string> sent;
  // Lets a test answer a command by appending bytes.
  std::function<void(const std::string&, MemoryPointStream&)> onSend;

private:
  std::string bytes_;
  std::size_t pos_ = 0;
};

}  // namespace vorn
