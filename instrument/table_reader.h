#pragma once
// The start-up reads of the analyser's tables over the link ("P" EEPROM and "p" flash
// reads). A reply shorter than asked is padded with zero bytes, so every table keeps
// its full size.

#include <string>

#include "instrument/dialog_fields.h"
#include "instrument/instrument_tables.h"
#include "platform/services.h"
#include "state/vna_state.h"

namespace vorn {

class UsbLink;

// The start-up reads over the link.
class InstrumentTableReader {
public:
  // The services and dialog fields are the program-wide sets, held by reference: a
  // field another subsystem registers later is written too. Both must outlive this
  // object; temporaries are refused.
  InstrumentTableReader(VnaState& state, UsbLink& link, const Services& services,
                        const DialogFields& fields);
  InstrumentTableReader(VnaState&, UsbLink&, const Services&&, const DialogFields&) = delete;
  InstrumentTableReader(VnaState&, UsbLink&, const Services&, const DialogFields&&) = delete;
  InstrumentTableReader(VnaState&, UsbLink&, const Services&&, const DialogFields&&) = delete;

  void ReadInstrumentTables();
  int ReadVCOTables();
  // Reads all tables once when the level records have not been read yet.
  void EnsureLevelTables();
  const std::string& GetRxSensitivityData() const { return state_.tables.RXSensitivityData; }

  // "P" (EEPROM, 16-bit address) and "p" (flash, 24-bit address) reads of n bytes; the
  // reply is padded with zero bytes to n.
  std::string ReadEeprom(int n, int address);
  std::string ReadFlash(int n, int address);

private:
  void SetProgress(double value);
  std::string ReadPadded(const std::string& command, int n);

  VnaState& state_;
  UsbLink& link_;
  const Services& svc_;
  const DialogFields& fields_;
};

}  // namespace vorn
