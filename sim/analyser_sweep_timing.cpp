/*
 * Plays a simulated sweep out against the clock, so the host gets its bytes only as they fall due.
 * TimedAnalyserDevice passes each host byte to the simulator, drains the answer and hands it with
 * its command to SweepTiming, which starts a sweep or queues the answer. Nothing runs in the
 * background: Release moves due bytes into the queue, and the methods that use the queue call it
 * first, except Reset, which drops everything.
 */
#include "sim/analyser_sweep_timing.h"

#include <algorithm>

#include "platform/usb/ft_driver.h"
#include "platform/usb/sweep_timing.h"
#include "sim/analyser_sim.h"

namespace vorn {

namespace {

// A receiver word of value v volts at bandwidth index 0 (raw x 8.192 / 2^18).
void AppendWord(std::string& out, double volts) {
  // The scale is 32000 counts per volt, so 0.5 V gives 16000 (0x3E80), sent as the bytes 80 3E 00
  // 00.
  const auto raw = static_cast<int32_t>(std::lround(volts * 262144.0 / 8.192));
  const auto u = static_cast<uint32_t>(raw);
  for (int b = 0; b < 4; ++b) out.push_back(static_cast<char>((u >> (8 * b)) & 0xFF));
}

void AppendRecord(std::string& out) {
  // a0, a3, b0, b3, each in-phase then quadrature.
  const double words[8] = {1.0, 0.0, 0.1, 0.0, 0.5, 0.0, 0.25, 0.0};
  for (double w : words) AppendWord(out, w);
}

}  // namespace

std::string SweepTiming::FixedRecords(int points, bool twoPort) {
  std::string out;
  const int records = std::max(points, 0) * (twoPort ? 2 : 1);
  out.reserve(static_cast<size_t>(records) * 32);
  for (int k = 0; k < records; ++k) AppendRecord(out);
  return out;
}

void SweepTiming::OnCommand(std::string_view command, std::string_view args, std::string reply) {
  // Bytes already due must enter the queue first, or "O" and a new sweep would drop them with the
  // old one.
  Release();
  if (command == "F" || command == "A") {
    const bool twoPort = command == "A";
    Sweep s;
    s.active = true;
    s.waiting = triggered_;
    s.bytes = reply.empty() ? FixedRecords(points, twoPort) : std::move(reply);
    const size_t perPoint = twoPort ? 64 : 32;
    // 6464 bytes over 101 points give 64 a point. If the bytes don't divide evenly, or there are
    // no points to divide by, the usual size stands in.
    s.record = (points > 0 && s.bytes.size() % static_cast<size_t>(points) == 0 && !s.bytes.empty())
                   ? s.bytes.size() / static_cast<size_t>(points)
                   : perPoint;
    s.limit = s.bytes.size();
    // With 32-byte records, a stall of 3 points and 10 bytes caps the sweep at 106 bytes. The
    // setting is used up here, so the sweep after this one runs in full.
    if (stallWhole_ >= 0) {
      s.limit = std::min(s.limit, s.record * static_cast<size_t>(stallWhole_) +
                                      static_cast<size_t>(std::max(stallShort_, 0)));
      stallWhole_ = -1;
    }
    s.beganAt = clock_.NowMs();
    if (!s.waiting) ++sweepsBegun;
    sweep_ = std::move(s);
    return;
  }
  if (command == "O") {
    if (sweep_.active) ++sweepsAborted;
    sweep_ = Sweep{};
    if (answersAbort) ready_.insert(ready_.end(), reply.begin(), reply.end());
    return;
  }
  if (command == "YT" && !args.empty()) triggered_ = static_cast<uint8_t>(args[0]) > 0;
  ready_.insert(ready_.end(), reply.begin(), reply.end());
}

void SweepTiming::FireTrigger() {
  Release();
  if (!sweep_.active || !sweep_.waiting) return;
  sweep_.waiting = false;
  sweep_.beganAt = clock_.NowMs();
  ++sweepsBegun;
}

void SweepTiming::StallNextSweep(int whole, int shortBytes) {
  stallWhole_ = std::max(whole, 0);
  stallShort_ = std::max(shortBytes, 0);
}

void SweepTiming::Release() const {
  Sweep& s = sweep_;
  if (!s.active || s.waiting) return;
  // With a limit of 106 and 32-byte records, 64 bytes due stay 64, but 96 become 106, since no
  // further whole record fits.
  size_t due = SweepBytesDue(ElapsedMs(s.beganAt, clock_.NowMs()), msPerPoint, s.record, s.limit);
  // A stalled sweep sends its short tail with the last whole point.
  if (s.limit < s.bytes.size() && due + s.record > s.limit) due = s.limit;
  if (due > s.released) {
    ready_.insert(ready_.end(), s.bytes.begin() + static_cast<std::ptrdiff_t>(s.released),
                  s.bytes.begin() + static_cast<std::ptrdiff_t>(due));
    s.released = due;
  }
  // Compared with the full size, not the limit, so a stalled sweep stays active until "O", a new
  // sweep or Reset.
  if (s.released >= s.bytes.size()) s = Sweep{};
}

size_t SweepTiming::Available() const {
  Release();
  return ready_.size();
}

size_t SweepTiming::Read(char* buf, size_t n) {
  Release();
  const size_t k = std::min(n, ready_.size());
  std::copy_n(ready_.begin(), k, buf);
  ready_.erase(ready_.begin(), ready_.begin() + static_cast<std::ptrdiff_t>(k));
  return k;
}

void SweepTiming::Purge() {
  // Due bytes are moved first so that they are dropped too, instead of turning up after the purge.
  Release();
  ready_.clear();
}

void SweepTiming::Reset() {
  ready_.clear();
  sweep_ = Sweep{};
  stallWhole_ = -1;
}

TimedAnalyserDevice::TimedAnalyserDevice(AnalyserSim& sim, Clock& clock)
    : sim_(sim), timing_(clock) {}

std::string TimedAnalyserDevice::Description() const { return sim_.Description(); }
std::string TimedAnalyserDevice::SerialNumber() const { return sim_.SerialNumber(); }
bool TimedAnalyserDevice::AnswersTo(const std::string& description) const {
  return sim_.AnswersTo(description);
}

void TimedAnalyserDevice::HostWrite(const uint8_t* data, size_t n) {
  // Bytes are handed over one at a time, so each command's answer is told apart.
  for (size_t i = 0; i < n; ++i) {
    const size_t before = sim_.Commands().size();
    sim_.HostWrite(data + i, 1);
    std::string reply;
    uint8_t chunk[512];
    while (size_t got = sim_.HostRead(chunk, sizeof chunk))
      reply.append(reinterpret_cast<const char*>(chunk), got);
    const auto& log = sim_.Commands();
    if (log.size() > before) {
      const SimCommandRecord& r = log.back();
      timing_.OnCommand(r.command, r.args, std::move(reply));
    } else if (!reply.empty()) {
      // An answer without a new log entry goes in under an empty command, which matches no case
      // and is queued at once.
      timing_.OnCommand({}, {}, std::move(reply));
    }
  }
}

size_t TimedAnalyserDevice::HostRead(uint8_t* buf, size_t n) {
  return timing_.Read(reinterpret_cast<char*>(buf), n);
}

void TimedAnalyserDevice::Purge(uint32_t mask) {
  sim_.Purge(mask);
  if (mask & FT_PURGE_RX) timing_.Purge();
}

void TimedAnalyserDevice::Reset() {
  sim_.Reset();
  timing_.Reset();
}

}  // namespace vorn
