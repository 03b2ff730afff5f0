#pragma once
// The simulated module on the USB link's second slot, with the kit fixture's state.

#include <cstring>

#include "calkit/ecal_link.h"
#include "calkit/tests/kit_fixture.h"
#include "platform/usb/sim_driver.h"
#include "sim/ecal_sim.h"

namespace vorn::kit_test {

class EcalFixture : public KitFixture {
protected:
  void SetUp() override {
    KitFixture::SetUp();
    driver.Attach(module);
  }
  void TearDown() override {
    driver.Detach(module);
    KitFixture::TearDown();
  }
  // The module's block k (1..15) as a text of 11 bytes.
  void SetBlock(int k, const std::string& text) {
    for (int i = 0; i < 11; ++i)
      module.memory[(k - 1) * 11 + i] = i < static_cast<int>(text.size()) ? static_cast<uint8_t>(text[i]) : ' ';
  }
  void SetBlockSingle(int k, float v) { std::memcpy(&module.memory[(k - 1) * 11], &v, 4); }

  sim::EcalSim module;
  SimDriver driver{ts.clock};
  Services svc = ts.Get();
  UsbLink usb{state, driver, svc};
  EcalLink link{state, usb, svc};
};

}  // namespace vorn::kit_test
