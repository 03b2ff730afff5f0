/*
 * Records a triggered capture of several sweeps into memory, then serves it to the link in place
 * of live data. BuffData fills the buffer and turns the replay on; reads through the ReplaySource
 * calls then move read_ towards fill_. CaptureSweep runs the dialog's capture for one sweep and
 * turns the replay off once the target count is reached.
 */
#include "remote/remote_capture.h"

#include <algorithm>

#include "platform/clock.h"
#include "remote/remote_session.h"

namespace vorn::remote {

int ReplayRecordLength(bool bothDirections, bool lowFrequency) {
  if (lowFrequency) return bothDirections ? 1024 : 512;
  return bothDirections ? 64 : 32;
}

RemoteCapture::RemoteCapture(Session& s) : s_(s) {
  dialog_ = std::make_unique<SaveOnTriggerController>(s.state(), s.services(), graph_, nullptr);
  s.link().SetReplaySource(this);
}

// The link was given a plain pointer to this object and must not keep it past the object's life.
RemoteCapture::~RemoteCapture() { s_.link().SetReplaySource(nullptr); }

std::string RemoteCapture::BuffData(Session& s, const std::string& mode, int count) {
  // The replay goes off before recording starts, because the reads below must reach the analyser
  // and not the old buffer; a refusal or time-out also leaves it off.
  fill_ = read_ = 0;
  SotBufferedMode = 0;
  VnaState& st = s.state();
  UsbLink& link = s.link();
  Clock& clock = *s.services().clock;
  const bool all = mode == "ALL";  // exactly, case included
  const int points = std::clamp(st.plan.NumPoints, 0, kMaxPoints);
  const int sweeps = std::max(count, 0);
  const std::vector<int>& lowFreq = st.planUpload.LowFreqPoint;
  auto recordOf = [&](int p) {
    const bool low = static_cast<std::size_t>(p) < lowFreq.size() && lowFreq[static_cast<std::size_t>(p)] != 0;
    return ReplayRecordLength(all, low);
  };
  int64_t perSweep = 0;
  for (int p = 1; p <= points; ++p) perSweep += recordOf(p);
  // With 201 ordinary points, both directions and 10 sweeps this is 201 * 64 * 10 = 128640 bytes.
  const int64_t need = perSweep * sweeps;
  if (need > kReplayCapacity) {
    link.PurgeUSB();
    link.PurgeUSB();
    return kReplayTooLarge;
  }
  // The buffer only grows, so fill_, not its size, marks where the recorded bytes end.
  if (static_cast<int64_t>(buffer_.size()) < need) buffer_.resize(static_cast<std::size_t>(need));

  const uint32_t limit = 1000u + static_cast<uint32_t>(std::max(st.settings.TriggerTimeoutMs, 0));
  std::string point;
  for (int sweep = 1; sweep <= sweeps; ++sweep) {
    for (int p = 1; p <= points; ++p) {
      const uint32_t from = clock.NowMs();
      const std::size_t c = static_cast<std::size_t>(recordOf(p));
      point.clear();
      while (point.size() < c) {
        if (link.USBQueueCount() > 0) {
          // The request never exceeds what the point still lacks, so no byte of the next point is
          // taken.
          point += link.ReadUSB(static_cast<int32_t>(std::min<std::size_t>(32, c - point.size())));
        } else if (ElapsedMs(from, clock.NowMs()) > limit) {
          // The incomplete point is dropped; the points before it stay.
          link.PurgeUSB();
          link.PurgeUSB();
          return kReplayTimeout;
        } else {
          clock.Spin();
        }
      }
      std::copy_n(point.data(), c, buffer_.data() + fill_);
      fill_ += static_cast<int64_t>(c);
    }
  }
  // The engine processes the recorded sweeps from here on.
  BeginReplay();
  return "OK";
}

void RemoteCapture::CaptureSweep(Session& s) {
  dialog_->CaptureSweep();
  const SaveOnTrigState& sot = s.state().sot;
  // The last sweep of the capture is in: the link is live again.
  if (sot.SaveonTrigCount >= sot.SaveonTrigTarget) EndReplay();
}

std::string RemoteCapture::ReadBuffSerial(int32_t n) {
  const int64_t take = std::min<int64_t>(std::max<int32_t>(n, 0), Buff_Qlength());
  if (take <= 0) return {};
  std::string out(buffer_.data() + read_, static_cast<std::size_t>(take));
  read_ += take;
  return out;
}

int32_t RemoteCapture::Buff_Qlength() const {
  return static_cast<int32_t>(std::max<int64_t>(fill_ - read_, 0));
}

}  // namespace vorn::remote
