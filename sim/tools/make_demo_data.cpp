// Writes the demo-mode data files into a folder: the memory-read replies and the version
// reply of a simulated analyser, recorded in the order in which the program's start-up
// asks for them in demo mode, and the sweep files of the four demonstrations at every
// bandwidth.
//
//   make_demo_data <folder>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "instrument/demo_emulator.h"
#include "instrument/instrument_tables.h"
#include "instrument/table_reader.h"
#include "instrument/usb_link.h"
#include "platform/services.h"
#include "platform/usb/sim_driver.h"
#include "sim/analyser_plan_commands.h"
#include "sim/analyser_sim.h"
#include "sim/demo_data.h"

namespace {

using namespace vorn;

// Stands in for the demo emulator while the start-up reads run in demo mode: it answers
// memory reads and the version query from the simulated analyser and keeps every memory
// reply, so the recording holds exactly the reads the program makes, in its order.
class RecordingDemoPort final : public DemoPort {
public:
  explicit RecordingDemoPort(const AnalyserSim& sim) : sim_(sim) {}

  std::string Demo_SendCommand(const std::string& command) override {
    if (command.empty()) return "Error";
    reply_.clear();
    pos_ = 0;
    if (command[0] == 'P' && command.size() >= 4) {
      const uint32_t address = AnalyserSim::BigEndian(std::string_view(command).substr(2, 2));
      reply_ = sim_.ReadEeprom(address, static_cast<uint8_t>(command[1]));
      memory_ += reply_;
    } else if (command[0] == 'V') {
      reply_ = (sim_.Version() + "   ").substr(0, 3);
      version_ = reply_;
    } else if (command[0] == 'O') {
      reply_ = "XX";
    }
    return "OK";
  }
  std::string Demo_ReadReply(int32_t n) override {
    if (n <= 0 || pos_ >= reply_.size()) return "";
    std::string r = reply_.substr(pos_, static_cast<size_t>(n));
    pos_ += r.size();
    return r;
  }
  int32_t Demo_QueueLength() override { return static_cast<int32_t>(reply_.size() - pos_); }
  void Demo_Purge() override {
    reply_.clear();
    pos_ = 0;
  }

  const std::string& Memory() const { return memory_; }
  const std::string& Version() const { return version_; }

private:
  const AnalyserSim& sim_;
  std::string reply_;
  size_t pos_ = 0;
  std::string memory_, version_;
};

// The reads start-up makes of the analyser's memory in demo mode, in order: the
// initialisation's table reads, then the identity and the version.
void StartupReads(VnaState& state, UsbLink& link, const Services& svc) {
  DialogFields fields;
  RecordingProgress progress;
  fields.StartupProgress = &progress;
  fields.CalibrationProgress = &progress;
  InstrumentTableReader reader(state, link, svc, fields);
  reader.ReadVCOTables();
  reader.ReadInstrumentTables();
  for (int block = 1; block <= AnalyserSim::kIdentityBlocks; ++block) {
    link.SendUSB(ReadEepromCmd(11, 11 * (block - 1)));
    link.ReadUSB(11);
  }
  link.SendUSB("V");
  link.ReadUSB(3);
}

int Fail(const std::string& what) {
  std::fprintf(stderr, "make_demo_data: %s\n", what.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return Fail("usage: make_demo_data <folder>");
  const std::filesystem::path folder = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return Fail("cannot create " + folder.string() + ": " + ec.message());

  AnalyserSim sim;
  InstallPlanCommands(sim);
  LoadAnalyserTables(sim, 506);
  sim.SetBatchAndSerial(1, 1234);

  TestServices ts;
  Services svc = ts.Get();
  VnaState state;
  state.run.InDemoMode = true;
  state.run.InstrumentConnected = true;
  SimDriver driver(ts.clock);
  UsbLink link(state, driver, svc);
  RecordingDemoPort port(sim);
  link.SetDemoPort(&port);
  StartupReads(state, link, svc);

  std::string r = sim::WriteDemoItemFile(folder / kDemoMemoryFile, port.Memory(), 16);
  if (r != "OK") return Fail(r);
  r = sim::WriteDemoItemFile(folder / kDemoVersionFile, port.Version(), 3);
  if (r != "OK") return Fail(r);

  for (int set = 1; set <= sim::kDemoSets; ++set) {
    const sim::DemoSet& info = sim::DemoSetInfo(set);
    for (int bw = 0; bw <= 10; ++bw) {
      const std::string bytes =
          sim::RenderDemoSweeps(info, bw, sim::kDemoSweepsPerFile, 1000u * set + bw);
      r = sim::WriteDemoItemFile(folder / DemoSweepFileName(set, bw), bytes, 64);
      if (r != "OK") return Fail(r);
    }
  }
  return 0;
}
