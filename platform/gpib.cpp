/*
 * Routes each call to the simulated device at the primary address ibdev recorded for the
 * descriptor; with no such device, writes do nothing and reads give blanks.
 */
#include "platform/gpib.h"

namespace vorn {

int SimGpibBus::ibdev(int board, int pad, int sad, int tmo, int eot, int eos) {
  opened.push_back({board, pad, sad, tmo, eot, eos});
  // Descriptors are handed out from 1; the address stays reachable through opened.
  return static_cast<int>(opened.size());
}

GpibDevice* SimGpibBus::At(int ud) {
  if (ud < 1 || ud > static_cast<int>(opened.size())) return nullptr;
  const auto it = devices_.find(opened[static_cast<std::size_t>(ud - 1)].pad);
  return it == devices_.end() ? nullptr : it->second;
}

void SimGpibBus::ibwrt(int ud, const std::string& text) {
  if (GpibDevice* d = At(ud)) d->OnWrite(text);
}

std::string SimGpibBus::ibrd(int ud, int count) {
  if (count < 0) count = 0;
  std::string buf(static_cast<std::size_t>(count), ' ');
  if (GpibDevice* d = At(ud)) {
    const std::string got = d->OnRead(count);
    // With count 5, a reply "AB" becomes "AB" and three blanks; a longer reply is cut to 5.
    buf.replace(0, std::min(got.size(), buf.size()), got.substr(0, buf.size()));
  }
  return buf;
}

void SimGpibBus::ibloc(int ud) {
  if (GpibDevice* d = At(ud)) d->OnLocal();
}

}  // namespace vorn
