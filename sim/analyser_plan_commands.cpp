/*
 * Registers the commands that carry measuring plans and settings, and passes each received one to
 * a shared decoder or settings object. The simulator's parser frames a command from the counts
 * given here; the handler then decodes it and queues the reply. "W" has to arrive before "N",
 * because it sets the point count from which the length of "N" is computed.
 */
#include "sim/analyser_plan_commands.h"

#include <string>

#include "sim/analyser_sim.h"

namespace vorn {

namespace {

// The first fixed byte tells how many data bytes follow the fixed ones; the cast keeps counts
// above 127 positive.
size_t CountInFirstArg(const AnalyserSim&, std::string_view fixed) {
  return fixed.empty() ? 0 : static_cast<uint8_t>(fixed[0]);
}

std::span<const uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// Puts the prefix back in front of the arguments, because Consume reads a command from its first
// letter. The captured copy of d keeps the object alive as long as the command is registered.
template <class Decoder>
std::function<void(AnalyserSim&, std::string_view)> Handler(std::shared_ptr<Decoder> d, std::string prefix) {
  return [d, prefix](AnalyserSim& sim, std::string_view args) {
    const std::string command = prefix + std::string(args);
    const auto step = d->Consume(Bytes(command));
    if (step.status == PlanDecoder::Status::Done && !step.reply.empty()) sim.Reply(step.reply);
  };
}

}  // namespace

AnalyserPlanSide InstallPlanCommands(AnalyserSim& sim) {
  AnalyserPlanSide side{std::make_shared<PlanDecoder>(), std::make_shared<AnalyserSettings>()};
  auto plan = side.plan;
  auto settings = side.settings;

  auto onW = Handler(plan, "W");
  sim.AddCommand({"W", 4, CountInFirstArg, [plan, onW](AnalyserSim& s, std::string_view a) {
                    onW(s, a);
                    // Has to follow onW, which gives the decoder the new segment table.
                    s.SetPlanPoints(static_cast<uint32_t>(plan->SegmentPoints()));
                  }});
  sim.AddCommand({"B", 4, CountInFirstArg, Handler(plan, "B")});
  sim.AddCommand({"b", 14, {}, Handler(plan, "b")});
  sim.AddCommand({"YA", 1, {}, Handler(plan, "YA")});
  sim.AddCommand({"Y9", 1, {}, Handler(plan, "Y9")});
  sim.AddCommand({"YI", 3, {}, Handler(plan, "YI")});
  sim.AddCommand({"YN", 2, {}, Handler(plan, "YN")});
  sim.AddCommand({"YK", 6, {}, Handler(plan, "YK")});
  // Three bytes for each plan point follow the one fixed byte, so 201 points make 603.
  sim.AddCommand({"N", 1, [](const AnalyserSim& s, std::string_view) { return size_t{3} * s.PlanPoints(); },
                  Handler(plan, "N")});

  sim.AddCommand({"YT", 1, {}, Handler(settings, "YT")});
  sim.AddCommand({"YW", 1, {}, Handler(settings, "YW")});
  sim.AddCommand({"Yd", 1, {}, Handler(settings, "Yd")});
  sim.AddCommand({"Y6", 3, {}, Handler(settings, "Y6")});
  sim.AddCommand({"YL", 0, {}, Handler(settings, "YL")});
  sim.AddCommand({"YM", 0, {}, Handler(settings, "YM")});
  sim.AddCommand({"YR", 8, {}, Handler(settings, "YR")});
  sim.AddCommand({"t", 0, {}, Handler(settings, "t")});
  return side;
}

AnalyserTablesTruth LoadAnalyserTables(AnalyserSim& sim, uint32_t seed) {
  return GenerateAnalyserTables(seed, sim.Eeprom(), sim.Flash());
}

}  // namespace vorn
