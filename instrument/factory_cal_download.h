#pragma once
// The copy of the factory calibration file out of the analyser's flash: its length as
// three big-endian bytes at 65536, its bytes from 65539, read in blocks of 250 with "p".
// The file is written only once every byte has arrived, under a temporary name that is
// renamed into place.

#include <cstdint>
#include <filesystem>
#include <string>

#include <optional>

#include "instrument/dialog_fields.h"
#include "platform/services.h"
#include "state/vna_state.h"

namespace vorn {

class UsbLink;

inline constexpr uint32_t kFactoryCalLengthAddress = 65536;
inline constexpr uint32_t kFactoryCalDataAddress = 65539;
inline constexpr int kFactoryCalBlockBytes = 250;
inline constexpr uint32_t kFactoryCalMaxBytes = 1000000;
inline constexpr const char* kFactoryCalFileName = "FacCal.cal";
inline constexpr const char* kFactoryCalCorruptText =
    "Factory cal data appears corrupt. Aborting cal read.";

// "p", the count byte and the three address bytes.
std::string ReadFlashCommand(uint32_t address, int count);
// n from the 3-byte length reply; nothing when fewer than 3 bytes came.
std::optional<uint32_t> FactoryCalLength(const std::string& reply);
// Block reads for a file of n bytes: (n + 249) / 250.
uint32_t FactoryCalBlocks(uint32_t n);

enum class FactoryCalResult {
  Written,        // the file holds the n bytes
  NoFactoryCal,   // the stored length is 0: nothing to copy
  Corrupt,        // the length is above 1 000 000 (message shown)
  LinkSilent,     // the length or a block did not come
  FileError,      // the file could not be written
};

// Whether start-up copies the file: an instrument connected outside demo mode, embedded
// software "3.0" or later (compared as text) and no "FacCal.cal" in the data folder yet.
bool ShouldReadFactoryCal(const VnaState& state);

// ReadFactoryCal: copies the file into DataPath + "FacCal.cal". It shows the hourglass
// pointer on the way (fields.BusyPointer) and, with showProgress, moves the start-up
// window's progress bar (fields.StartupProgress).
FactoryCalResult ReadFactoryCal(VnaState& state, UsbLink& link, const Services& services,
                                const DialogFields& fields, bool showProgress);

}  // namespace vorn
