#pragma once
// The demo-mode emulator: stands in for the analyser when none is attached. It answers
// memory reads ("P"), the version query ("V"), the two-direction sweep ("A") and the
// sweep abort ("O") from the recorded data files in DemoPath; every other command is
// accepted and answered with nothing.
//
// Data files are items separated by commas or line ends, each a whole number 0 to 255
// (one reply byte). A missing file or folder, or a bad item, shows the install message
// and asks the program to end (RequestProgramEnd): the emulator itself never ends the
// process.

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>

#include "instrument/usb_link.h"
#include "platform/prompter.h"
#include "state/vna_state.h"

namespace vorn {

inline constexpr const char* kDemoMemoryFile = "eeprom_read1.dat";
inline constexpr const char* kDemoVersionFile = "ver_read1.dat";

// The sweep file of a demonstration set (1 to 4) at a bandwidth index (0 to 10):
// "Demo_dat2_140k.dat". Empty for an index outside 0 to 10.
std::string DemoSweepFileName(int demoNumber, int bandwidthIndex);

// The text shown before the program ends because the demo data cannot be used.
std::string DemoFailureMessage(const std::string& demoPath);

// How a point is read: in demo mode every point is read as a point above 900 kHz, since
// the demo sweep files hold the normal 64-byte point records only.
inline bool PointReadsLowFreq(const VnaState& s, bool lowFreqFlag) {
  return lowFreqFlag && !DemoRouting(s);
}

class DemoEmulator final : public DemoPort {
public:
  // Reads DemoPath, DemoNumber, BandwidthIndex and NumPoints from the state at each
  // command; shows its failure message through the prompter.
  DemoEmulator(const VnaState& state, Prompter& prompter);
  DemoEmulator(const VnaState&&, Prompter&) = delete;
  ~DemoEmulator() override;

  std::string Demo_SendCommand(const std::string& command) override;
  std::string Demo_ReadReply(int32_t n) override;
  int32_t Demo_QueueLength() override;
  void Demo_Purge() override;
  void Demo_CloseFiles();
  void Demo_Init();

  // Called once when the demo data cannot be used and the program has to end.
  std::function<void()> RequestProgramEnd;
  bool ProgramEndRequested() const { return endRequested_; }

  bool MemoryFileOpen() const;
  bool SweepFileOpen() const;

  // Reads items of a data file one at a time; stays open between commands.
  class ItemFile {
  public:
    enum class Next { Item, End, Bad };
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return in_.is_open(); }
    Next Read(uint8_t& value);
    // Only separators (line ends, blanks) left before the end of the file.
    bool AtEnd();
    const std::string& Path() const { return path_; }

  private:
    std::ifstream in_;
    std::string path_;
  };

private:
  // Reads count items of file into reply; false on a missing file or a bad item.
  bool ReadItems(ItemFile& file, const std::string& name, int64_t count, bool wrapAtEnd,
                 std::string& reply);
  std::string Fail();
  void SetReply(std::string bytes);

  const VnaState& state_;
  Prompter& prompter_;
  std::string reply_;
  int64_t replyLength_ = 0;   // 0 = no reply
  int64_t readPosition_ = 0;  // next byte to hand out, 1-based
  ItemFile memoryFile_;
  ItemFile sweepFile_;
  bool endRequested_ = false;
};

}  // namespace vorn
