#pragma once
// The analyser's 64 KiB EEPROM as a back-up file, and the block transfers that read and
// write it. The last byte of the image is the low 8 bits of the sum of all the others;
// an image whose sum byte does not match is never written to disk or to the analyser.
//
// The file: 8192 CR LF lines of 8 byte values in address order, each value printed as a
// blank, its digits and a blank (" 86  0  255 "). The reader takes any 65536 numbers
// separated by blanks, commas or line ends and ignores what follows them.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/progress.h"

namespace vorn {

class UsbLink;

inline constexpr std::size_t kEepromBytes = 65536;
inline constexpr int kEepromBlockBytes = 64;
inline constexpr int kEepromBlocks = 1024;
inline constexpr int kEepromValuesPerLine = 8;

using EepromImage = std::array<uint8_t, kEepromBytes>;

// The low 8 bits of the sum of bytes 0 to 65534.
int EepromSumLow(const EepromImage& image);
bool EepromSumMatches(const EepromImage& image);

std::string EepromBackupText(const EepromImage& image);
// The image of a back-up file; nothing when fewer than 65536 values are there or one
// is not a whole number 0 to 255.
std::optional<EepromImage> ParseEepromBackup(std::string_view text);

// Block i (1 to 1024) starts at 64 x (i - 1).
int EepromBlockAddress(int block);
// "P", 64, address high, address low.
std::string ReadEepromBlockCommand(int block);
// "EE", 64, address high, address low, the block's 64 bytes (69 bytes in all).
std::string WriteEepromBlockCommand(int block, const EepromImage& image);

// How a transfer of the whole EEPROM ended.
enum class EepromTransfer {
  Done,
  NoResponse,    // the alive test before a block failed
  ShortRead,     // a block read brought fewer than 64 bytes
  MissingAck,    // a block write was not acknowledged with "*"
};

struct EepromTransferResult {
  EepromTransfer status = EepromTransfer::Done;
  int block = 0;  // the block at which it stopped (1 to 1024), 0 when done
};

// Reads the 1024 blocks into image (left unchanged unless every block arrived). The
// progress bar shows 100 x i / 1024 after every fifth block.
EepromTransferResult ReadEepromImage(UsbLink& link, EepromImage& image,
                                     Progress* progress);
// Writes the 1024 blocks, each after the alive test and each acknowledged; stops at the
// first failure.
EepromTransferResult WriteEepromImage(UsbLink& link, const EepromImage& image,
                                      Progress* progress);

}  // namespace vorn
