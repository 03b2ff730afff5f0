/*
 * Reads the analyser's stored tables block by block over the link into VnaState, where other code
 * finds them. ReadInstrumentTables fetches the level, sensitivity, correction and offset tables,
 * with a smaller layout in demo mode, while ReadVCOTables fills the four VCO tables on its own.
 * Between blocks the first of these pumps events, so other handlers can run while it is still
 * under way.
 */
#include "instrument/table_reader.h"

#include <cmath>

#include "instrument/numeric.h"
#include "instrument/plan_words.h"
#include "instrument/usb_link.h"

namespace vorn {

InstrumentTableReader::InstrumentTableReader(VnaState& state, UsbLink& link,
                                             const Services& services, const DialogFields& fields)
    : state_(state), link_(link), svc_(services), fields_(fields) {}

void InstrumentTableReader::SetProgress(double value) {
  if (fields_.StartupProgress) fields_.StartupProgress->SetValue(static_cast<int>(std::nearbyint(value)));
}

std::string InstrumentTableReader::ReadPadded(const std::string& command, int n) {
  link_.SendUSB(command);
  std::string reply = link_.ReadUSB(n);
  // Both branches bring the reply to exactly n bytes, so callers may index any of the first n
  // without checking the length.
  if (reply.size() < static_cast<std::size_t>(n)) reply.resize(static_cast<std::size_t>(n), '\0');
  else if (reply.size() > static_cast<std::size_t>(n)) reply.resize(static_cast<std::size_t>(n));
  return reply;
}

std::string InstrumentTableReader::ReadEeprom(int n, int address) {
  return ReadPadded(ReadEepromCmd(n, address), n);
}

std::string InstrumentTableReader::ReadFlash(int n, int address) {
  return ReadPadded(ReadFlashCmd(n, address), n);
}

void InstrumentTableReader::ReadInstrumentTables() {
  const bool library = state_.IsLibrary();
  const bool demo = state_.run.InDemoMode && !library;
  auto yield = [&] {
    if (svc_.pump) svc_.pump->ProcessEvents();
  };
  InstrumentTablesState& t = state_.tables;

  if (!library) SetProgress(0);
  std::string levels;
  levels.reserve(static_cast<std::size_t>(kLevelRecords * kLevelRecordBytes));
  for (int k = 1; k <= kLevelRecords; ++k) {
    const int address = kLevelRecordsAddress + kLevelRecordBytes * (k - 1);
    // Each record comes in two reads, 108 + 72 = 180 bytes, joined without a gap.
    levels += ReadEeprom(108, address);
    levels += ReadEeprom(72, address + 108);
    if (!library) SetProgress(k / 300.0 * 100.0);
    yield();
  }
  t.LevelTableText = std::move(levels);
  // Set before the remaining reads, so that a handler run by yield below which calls
  // EnsureLevelTables does not start a second full read.
  t.LevelTablesRead = true;

  std::string sens;
  sens.reserve(kSensitivityBytes);
  for (int k = 1; k <= kSensitivityBytes / 100; ++k) {
    const std::string part = ReadEeprom(100, kSensitivityAddress + 100 * (k - 1));
    // Continues the scale of 300 steps used above: k = 1 gives 130 / 3 = 43.3 percent.
    if (!library) SetProgress((129.0 + k) / 3.0);
    yield();
    sens += part;
  }
  t.RXSensitivityData = std::move(sens);

  if (!demo) {
    // The index k starts at 1, so element 0 of each correction table is not written here.
    for (int k = 1; k <= kFactoryRecords; ++k) {
      const std::string r = ReadEeprom(24, kFactoryTablesAddress + 24 * (k - 1));
      auto value = [&](int first) {
        return Bytes4ToSingle(static_cast<uint8_t>(r[first]), static_cast<uint8_t>(r[first + 1]),
                              static_cast<uint8_t>(r[first + 2]), static_cast<uint8_t>(r[first + 3]));
      };
      // Bytes 1-4 to table 3, 5-8 to 4, 9-12 to 5, 13-16 to 6, 17-20 to 1, 21-24 to 2.
      static constexpr int kTableOf[6] = {2, 3, 4, 5, 0, 1};
      for (int v = 0; v < 6; ++v) t.MiscCorrTable[kTableOf[v]][k] = value(4 * v);
      // Runs from 200 / 400 = 50 percent at k = 1 and reaches 100 at k = 201.
      SetProgress((k + 199) / 400.0 * 100.0);
      yield();
    }
    // Sent directly and not through ReadFlash, whose padding would hide a short reply from the
    // length check below.
    link_.SendUSB(ReadFlashCmd(129, kP2OffsetsFlashAddress));
    std::string offsets = link_.ReadUSB(129);
    if (offsets.size() != 129) {
      if (svc_.prompter) svc_.prompter->Message("Warning: P2 offset string not expected length.", "",
                                                MsgButtons::OK, MsgIcon::None);
      offsets.resize(129, '\0');
    }
    t.P2OffsetTable = std::move(offsets);
  } else {
    // The older layout: terms 1 and 2 of the first 101 frequencies only. What it does
    // not hold is left at the ideal terms (factor 1, no leakage).
    for (auto& table : t.MiscCorrTable) table.fill(0.0f);
    t.MiscCorrTable[0].fill(1.0f);
    // Records here are 16 bytes apart, and only the first 8 bytes of each are used: bytes 0 to 3
    // for term 1, 4 to 7 for term 2.
    for (int k = 1; k <= 101; ++k) {
      const std::string r = ReadEeprom(16, kFactoryTablesAddress + 16 * (k - 1));
      for (int v = 0; v < 2; ++v)
        t.MiscCorrTable[v][k] =
            Bytes4ToSingle(static_cast<uint8_t>(r[4 * v]), static_cast<uint8_t>(r[4 * v + 1]),
                           static_cast<uint8_t>(r[4 * v + 2]), static_cast<uint8_t>(r[4 * v + 3]));
      SetProgress((k + 199) / 300.0 * 100.0);
      yield();
    }
    t.P2OffsetTable.assign(129, '\0');
  }
}

int InstrumentTableReader::ReadVCOTables() {
  struct TableRead {
    int address;
    double scale;
    int table;
  };
  // Each table takes 128 x 3 = 384 bytes and the four blocks adjoin: 63999 + 384 = 64383, then
  // 64767 and 65151. The last byte is at 65534, still within a 16-bit address. The scale belongs
  // to its table, so a row must be changed as a whole.
  static constexpr TableRead kReads[4] = {
      {63999, 41943040.0, kVcoRfDiv8},
      {64767, 41943040.0, kVcoLoDiv8},
      {64383, 67108864.0, kVcoRfDiv5},
      {65151, 66708864.0, kVcoLoDiv5},
  };
  if (fields_.BusyPointer) fields_.BusyPointer(true);
  for (const TableRead& r : kReads) {
    VCOTable& table = state_.planUpload.VCOTables[static_cast<std::size_t>(r.table)];
    for (int k = 1; k <= 128; ++k)
      table[static_cast<std::size_t>(k - 1)] = DecodeVCOEntry(ReadEeprom(3, r.address + 3 * (k - 1)), r.scale);
  }
  if (fields_.BusyPointer) fields_.BusyPointer(false);
  return 1;
}

void InstrumentTableReader::EnsureLevelTables() {
  if (!state_.tables.LevelTablesRead) ReadInstrumentTables();
}

}  // namespace vorn
