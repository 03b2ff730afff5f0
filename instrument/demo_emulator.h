#pragma once
// The demo-mode emulator: stands in for the analyser when none is attached. It answers
// memory reads ("P"), the version query ("V"), the two-direction sweep ("A") and the
// sweep abort ("O") from the recorded data files in DemoPath; every other command is
// accepted and answered with nothing.
//
// Data files are items separated by commas or line ends, each a whole number 0 to 255
// (one reply byte). A missing file or folder, or a bad item, shows the install message
// and asks the program to end (RequestProgramEnd): the emulator itself never ends the
// process. Each file is parsed once, when it is first opened; it is read again only
// when it has changed on disk (another size or time of writing).
//
// Trigger mode: "YT" sets it. In Manual (4) a sweep waits for its trigger as the
// analyser's does: "A" holds its reply back (nothing queued) until "D" comes; "O" drops
// the waiting sweep. In the other modes a sweep is answered at once.
//
// Sweeps take time: given a clock, the emulator queues a sweep's points at the rate the
// analyser would send them for the plan in force (PlanPointMs, from "A" or from the
// "D" that started it), a whole point at a time, so that a loop waiting for them rests
// as it would on the instrument. Reads hand out the reply's bytes whenever asked.
// Without a clock a sweep is queued whole at once.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "instrument/usb_link.h"
#include "platform/clock.h"
#include "platform/prompter.h"
#include "state/vna_state.h"

namespace vorn {

inline constexpr const char* kDemoMemoryFile = "eeprom_read1.dat";
inline constexpr const char* kDemoVersionFile = "ver_read1.dat";
// The trigger mode in which a demo sweep waits for "D".
inline constexpr int kManualTrigger = 4;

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
  // Reads DemoPath, DemoNumber, BandwidthIndex and NumPoints (and for the sweeps' time
  // the plan and settling) from the state at each command; shows its failure message
  // through the prompter.
  DemoEmulator(const VnaState& state, Prompter& prompter, Clock* clock = nullptr);
  DemoEmulator(const VnaState&&, Prompter&, Clock* = nullptr) = delete;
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
  // How many times a data file was read from disk and parsed.
  int FilesParsed() const { return filesParsed_; }

  // A data file parsed whole: its items in order, and whether a bad item follows the
  // last of them (else only separators do).
  struct ParsedItems {
    std::vector<uint8_t> items;
    bool badAfter = false;
  };
  static ParsedItems ParseItems(const std::string& text);

  // The items of one data file, read in turn; stays open between commands.
  class ItemFile {
  public:
    void Open(std::shared_ptr<const ParsedItems> items);
    void Close() { items_.reset(); }
    bool IsOpen() const { return items_ != nullptr; }
    // Appends up to `max` items to `out`; how many.
    int64_t Take(int64_t max, std::string& out);
    // No item left: a bad item comes next.
    bool BadNext() const { return items_ && next_ == items_->items.size() && items_->badAfter; }
    // No item left and only separators up to the end of the file.
    bool AtEnd() const { return !items_ || (next_ == items_->items.size() && !items_->badAfter); }

  private:
    std::shared_ptr<const ParsedItems> items_;
    size_t next_ = 0;
  };

private:
  struct CachedFile {
    std::filesystem::file_time_type written;
    uintmax_t size = 0;
    std::shared_ptr<const ParsedItems> items;
  };
  // The parsed items of the file at path, parsed now if it is new or has changed;
  // nullptr when it cannot be opened.
  std::shared_ptr<const ParsedItems> Load(const std::string& path);
  bool OpenItems(ItemFile& file, const std::string& path);
  // Reads count items of file into reply; false on a missing file or a bad item.
  bool ReadItems(ItemFile& file, const std::string& name, int64_t count, bool wrapAtEnd,
                 std::string& reply);
  std::string Fail();
  void SetReply(std::string bytes);
  // The reply is a sweep that begins now.
  void PaceSweep();
  void DropHeldSweep();

  const VnaState& state_;
  Prompter& prompter_;
  Clock* clock_;
  std::string reply_;
  int64_t replyLength_ = 0;   // 0 = no reply
  int64_t readPosition_ = 0;  // next byte to hand out, 1-based
  ItemFile memoryFile_;
  ItemFile sweepFile_;
  std::map<std::string, CachedFile> parsed_;
  int filesParsed_ = 0;
  bool endRequested_ = false;
  int trigMode_ = 0;        // as "YT" last set it
  bool sweepHeld_ = false;  // a sweep waits for its trigger
  std::string heldSweep_;
  double sweepMsPerPoint_ = 0.0;  // the reply is a sweep sent at this rate; 0: all there
  uint32_t sweepBegan_ = 0;
};

}  // namespace vorn
