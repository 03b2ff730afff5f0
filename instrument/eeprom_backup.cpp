/*
 * Converts the EEPROM image to and from printed text and moves it over the USB link block by
 * block. Both transfers walk blocks 1 to 1024 and return at the first failure with the number of
 * the block that stopped them. Their commands share one header helper, so reading and writing
 * address the same bytes for the same block. Neither the parser nor the transfers look at the sum
 * byte: a caller checks it with EepromSumMatches before keeping or sending an image.
 */
#include "instrument/eeprom_backup.h"

#include <charconv>

#include "base/print_line.h"
#include "instrument/usb_link.h"

namespace vorn {

int EepromSumLow(const EepromImage& image) {
  uint32_t sum = 0;
  // The bound stops one short of the end because the last byte holds the sum itself. The total
  // cannot wrap: 65535 x 255 = 16711425 fits in 32 bits.
  for (std::size_t i = 0; i + 1 < kEepromBytes; ++i) sum += image[i];
  return static_cast<int>(sum & 0xFF);
}

bool EepromSumMatches(const EepromImage& image) {
  return EepromSumLow(image) == image[kEepromBytes - 1];
}

std::string EepromBackupText(const EepromImage& image) {
  std::string out;
  out.reserve(kEepromBytes * 5);
  for (std::size_t line = 0; line < kEepromBytes / kEepromValuesPerLine; ++line) {
    PrintLine p;
    for (int k = 0; k < kEepromValuesPerLine; ++k) p.Integer(image[line * kEepromValuesPerLine + k]);
    out += p.Line();
  }
  return out;
}

std::optional<EepromImage> ParseEepromBackup(std::string_view text) {
  EepromImage image{};
  std::size_t count = 0;
  std::size_t pos = 0;
  const auto separator = [](char c) {
    return c == ' ' || c == ',' || c == '\r' || c == '\n' || c == '\t';
  };
  while (count < kEepromBytes) {
    while (pos < text.size() && separator(text[pos])) ++pos;
    if (pos >= text.size()) return std::nullopt;  // fewer values than the image holds
    std::size_t end = pos;
    while (end < text.size() && !separator(text[end])) ++end;
    const std::string_view item = text.substr(pos, end - pos);
    unsigned value = 0;
    const auto [ptr, ec] = std::from_chars(item.data(), item.data() + item.size(), value);
    // The whole item must be digits: "12x" stops at the x and is refused, "-1" fails because an
    // unsigned value takes no sign, and "300" converts but is above 255.
    if (ec != std::errc() || ptr != item.data() + item.size() || value > 255) return std::nullopt;
    image[count++] = static_cast<uint8_t>(value);
    pos = end;
  }
  return image;
}

int EepromBlockAddress(int block) { return kEepromBlockBytes * (block - 1); }

namespace {

std::string BlockHeader(const char* prefix, int block) {
  const int address = EepromBlockAddress(block);
  std::string cmd = prefix;
  cmd += static_cast<char>(kEepromBlockBytes);
  // Block 1024 starts at 65472 = 255 x 256 + 192, so the high and low parts each fit in one byte
  // for every block from 1 to 1024.
  cmd += static_cast<char>(address / 256);
  cmd += static_cast<char>(address % 256);
  return cmd;
}

void ShowProgress(Progress* progress, int block) {
  // Integer division: block 5 gives 500 / 1024 = 0, and block 1020, the last multiple of 5, gives
  // 102000 / 1024 = 99.
  if (progress && block % 5 == 0) progress->SetValue(100 * block / kEepromBlocks);
}

}  // namespace

std::string ReadEepromBlockCommand(int block) { return BlockHeader("P", block); }

std::string WriteEepromBlockCommand(int block, const EepromImage& image) {
  std::string cmd = BlockHeader("EE", block);
  const std::size_t first = static_cast<std::size_t>(EepromBlockAddress(block));
  // The explicit length keeps zero bytes in the data; a copy that ended at the first zero would
  // shorten the command.
  cmd.append(reinterpret_cast<const char*>(image.data() + first), kEepromBlockBytes);
  return cmd;
}

EepromTransferResult ReadEepromImage(UsbLink& link, EepromImage& image, Progress* progress) {
  // Blocks collect here and reach the caller's image in one assignment after the last of them, so
  // an early return cannot leave a mix of old and new bytes.
  EepromImage staged{};
  for (int block = 1; block <= kEepromBlocks; ++block) {
    link.CheckInstrument();
    if (link.State().run.NoResponse) return {EepromTransfer::NoResponse, block};
    link.SendUSB(ReadEepromBlockCommand(block));
    const std::string reply = link.ReadUSB(kEepromBlockBytes);
    if (reply.size() < static_cast<std::size_t>(kEepromBlockBytes))
      return {EepromTransfer::ShortRead, block};
    const std::size_t first = static_cast<std::size_t>(EepromBlockAddress(block));
    for (int k = 0; k < kEepromBlockBytes; ++k) staged[first + k] = static_cast<uint8_t>(reply[k]);
    ShowProgress(progress, block);
  }
  image = staged;
  return {};
}

EepromTransferResult WriteEepromImage(UsbLink& link, const EepromImage& image, Progress* progress) {
  for (int block = 1; block <= kEepromBlocks; ++block) {
    link.CheckInstrument();
    if (link.State().run.NoResponse) return {EepromTransfer::NoResponse, block};
    link.SendUSB(WriteEepromBlockCommand(block, image));
    // The next block goes out only after this acknowledgement. A stop at block 3 therefore means
    // that blocks 1 and 2 were acknowledged and that block 4 and later were not sent.
    if (!link.WaitAck()) return {EepromTransfer::MissingAck, block};
    ShowProgress(progress, block);
  }
  return {};
}

}  // namespace vorn
