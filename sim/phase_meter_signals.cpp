#include "sim/phase_meter_signals.h"

#include "sim/analyser_sim.h"
#include "sim/receiver_renderer.h"

namespace vorn::sim {

void AttachPhaseMeterSignals(AnalyserSim& analyser, PhaseMeterSignals& s) {
  analyser.AddCommand({"YQ", 0, {}, [&s](AnalyserSim& a, std::string_view) { a.Reply(std::string(1, s.present ? '\x01' : '\x00')); }});
  analyser.AddCommand({"Yk", 1, {}, [&s](AnalyserSim&, std::string_view args) { s.modeByte = static_cast<uint8_t>(args[0]); }});
  analyser.AddCommand({"YU", 0, {}, [&s](AnalyserSim& a, std::string_view) {
                         std::string out;
                         AppendRecord(out, ReceiverSet{0.0, 0.0, s.port1, s.port2}, s.bwIndex);
                         ++s.readings;
                         if (s.shortReply >= 0) out.resize(static_cast<std::size_t>(s.shortReply));
                         a.Reply(out);
                         if (s.afterReading) s.afterReading(s);
                       }});
}

}  // namespace vorn::sim
