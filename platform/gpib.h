#pragma once
// The GPIB driver calls the instrument window uses (open a device, write, read, return
// to local), and a simulated bus with instruments at primary addresses.
//
// The program's back end loads the bus library at run time (LoadedGpibDriver,
// platform/gpib_system.h); MissingGpibDriver's calls throw GpibError as a missing driver
// would fail.

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace vorn {

struct GpibError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class GpibDriver {
public:
  virtual ~GpibDriver() = default;
  // The device descriptor (board, primary and secondary address, time-out code, EOI
  // flag, end-of-string mode).
  virtual int ibdev(int board, int pad, int sad, int tmo, int eot, int eos) = 0;
  virtual void ibwrt(int ud, const std::string& text) = 0;
  // A text of count characters: what was received, padded with blanks.
  virtual std::string ibrd(int ud, int count) = 0;
  virtual void ibloc(int ud) = 0;
  // The call and error code of the latest failed call since the last ibdev, for the
  // log; empty when none failed or the driver does not say.
  virtual std::string LastFailure() const { return {}; }
  // True when the latest call's status reported an error (false when the driver does
  // not say).
  virtual bool LastCallFailed() const { return false; }
};

class MissingGpibDriver final : public GpibDriver {
public:
  int ibdev(int, int, int, int, int, int) override { throw GpibError("GPIB driver not installed"); }
  void ibwrt(int, const std::string&) override { throw GpibError("GPIB driver not installed"); }
  std::string ibrd(int, int) override { throw GpibError("GPIB driver not installed"); }
  void ibloc(int) override { throw GpibError("GPIB driver not installed"); }
};

// A simulated instrument on the bus.
class GpibDevice {
public:
  virtual ~GpibDevice() = default;
  virtual void OnWrite(const std::string& text) = 0;
  // Up to count characters of the pending reply.
  virtual std::string OnRead(int count) = 0;
  virtual void OnLocal() {}
};

class SimGpibBus final : public GpibDriver {
public:
  void Attach(int address, GpibDevice* device) { devices_[address] = device; }

  int ibdev(int board, int pad, int sad, int tmo, int eot, int eos) override;
  void ibwrt(int ud, const std::string& text) override;
  std::string ibrd(int ud, int count) override;
  void ibloc(int ud) override;

  struct Opened {
    int board, pad, sad, tmo, eot, eos;
  };
  std::vector<Opened> opened;  // every ibdev call, in order

private:
  GpibDevice* At(int ud);
  std::map<int, GpibDevice*> devices_;
};

}  // namespace vorn
