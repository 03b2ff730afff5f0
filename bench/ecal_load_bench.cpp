// Loading every standard of one orientation from the simulated electronic calibration
// module over the USB link's second slot (identity, 15 blocks, 2010 point reads).

#include <benchmark/benchmark.h>

#include "calkit/ecal_box_controller.h"
#include "platform/usb/sim_driver.h"
#include "sim/ecal_sim.h"

namespace {

void BM_LoadEcalOrientation(benchmark::State& bench) {
  using namespace vorn;
  TestServices ts;
  VnaState state;
  sim::EcalSim module;
  SimDriver driver(ts.clock);
  driver.Attach(module);
  Services svc = ts.Get();
  UsbLink usb(state, driver, svc);
  EcalLink link(state, usb, svc);
  CalKitFormController form(state, svc);
  EcalBoxController box(state, svc, link, form);
  for (auto _ : bench) {
    module.log.clear();
    if (box.Load_Ecal(static_cast<int>(bench.range(0))) != "OK") bench.SkipWithError("load failed");
  }
  driver.Detach(module);
}
BENCHMARK(BM_LoadEcalOrientation)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace
