/*
 * Copies the factory calibration from the analyser's flash to the data folder: the length first,
 * then whole blocks into memory, then one file write. A link failure returns before the file is
 * touched. ShouldReadFactoryCal decides whether a copy is wanted, and ReadFactoryCal does not
 * repeat its tests, so the caller asks first. The event pump, the prompter and the progress bar
 * are optional and are skipped when null.
 */
#include "instrument/factory_cal_download.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include "base/text_file.h"
#include "instrument/usb_link.h"

namespace vorn {

std::string ReadFlashCommand(uint32_t address, int count) {
  std::string cmd = "p";
  // The count travels in one byte, so it must not exceed 255; the block size of 250 fits.
  cmd += static_cast<char>(count);
  cmd += static_cast<char>((address >> 16) & 0xFF);
  cmd += static_cast<char>((address >> 8) & 0xFF);
  cmd += static_cast<char>(address & 0xFF);
  return cmd;
}

std::optional<uint32_t> FactoryCalLength(const std::string& reply) {
  if (reply.size() < 3) return std::nullopt;
  // The step through uint8_t matters where char is signed: a byte above 127 would otherwise turn
  // into a huge number. The reply bytes 1, 134, 160 give 65536 + 34304 + 160 = 100000.
  const auto b = [&](int i) { return static_cast<uint32_t>(static_cast<uint8_t>(reply[i])); };
  return b(0) * 65536 + b(1) * 256 + b(2);
}

// Rounds up: 250 bytes need one block, 251 need two, 0 needs none.
uint32_t FactoryCalBlocks(uint32_t n) { return (n + kFactoryCalBlockBytes - 1) / kFactoryCalBlockBytes; }

bool ShouldReadFactoryCal(const VnaState& state) {
  if (!state.run.InstrumentConnected || state.run.InDemoMode) return false;
  if (state.id.FirmwareVersion < std::string("3.0")) return false;
  std::error_code ec;
  // If the path cannot be examined, exists reports false without throwing and the answer is to
  // read the file.
  return !std::filesystem::exists(std::filesystem::path(state.folders.DataPath) / kFactoryCalFileName, ec);
}

namespace {

// Shows the hourglass for its lifetime.
class BusyPointer {
public:
  explicit BusyPointer(const std::function<void(bool)>& f) : f_(f) {
    if (f_) f_(true);
  }
  ~BusyPointer() {
    if (f_) f_(false);
  }
  BusyPointer(const BusyPointer&) = delete;
  BusyPointer& operator=(const BusyPointer&) = delete;

private:
  // A reference, not a copy: the function must outlive this object, as the caller's DialogFields
  // does during ReadFactoryCal.
  const std::function<void(bool)>& f_;
};

}  // namespace

FactoryCalResult ReadFactoryCal(VnaState& state, UsbLink& link, const Services& services,
                                const DialogFields& fields, bool showProgress) {
  BusyPointer busy(fields.BusyPointer);
  if (services.pump) services.pump->ProcessEvents();
  Progress* progress = showProgress ? fields.StartupProgress : nullptr;

  link.SendUSB(ReadFlashCommand(kFactoryCalLengthAddress, 3));
  const std::optional<uint32_t> length = FactoryCalLength(link.ReadUSBAnsi(3));
  if (progress) progress->SetValue(0);
  if (!length) return FactoryCalResult::LinkSilent;
  const uint32_t n = *length;
  // Three bytes can express up to 16777215, so the limit is applied before any memory is reserved
  // or a block requested.
  if (n > kFactoryCalMaxBytes) {
    if (services.prompter) services.prompter->Message(kFactoryCalCorruptText);
    return FactoryCalResult::Corrupt;
  }
  if (n == 0) return FactoryCalResult::NoFactoryCal;

  std::string data;
  data.reserve(static_cast<std::size_t>(FactoryCalBlocks(n)) * kFactoryCalBlockBytes);
  uint32_t address = kFactoryCalDataAddress;
  // Blocks are requested whole, even the last. For n = 600 three blocks bring 750 bytes, and the
  // resize after the loop cuts the surplus 150.
  while (data.size() < n) {
    link.SendUSB(ReadFlashCommand(address, kFactoryCalBlockBytes));
    std::size_t got = 0;
    while (got < static_cast<std::size_t>(kFactoryCalBlockBytes)) {
      // An empty read comes only after the link's own recovery and retry: the analyser
      // has fallen silent and the rest of the block will not come.
      const std::string byte = link.ReadUSB(1);
      if (byte.empty()) return FactoryCalResult::LinkSilent;
      data += byte;
      ++got;
    }
    if (progress) {
      // The last block can pass n: 750 bytes of 600 would be 125 percent, hence the cap at 100.
      const double pct = std::min(100.0, std::nearbyint(data.size() * 100.0 / n));
      progress->SetValue(static_cast<int>(pct));
    }
    if (services.pump) services.pump->ProcessEvents();
    address += kFactoryCalBlockBytes;
  }
  data.resize(n);

  const std::filesystem::path file = std::filesystem::path(state.folders.DataPath) / kFactoryCalFileName;
  const FileResult written = WriteFileReplacing(file, data);
  return written.ok ? FactoryCalResult::Written : FactoryCalResult::FileError;
}

}  // namespace vorn
