#include "sim/analyser_commands.h"

#include "sim/analyser_sim.h"

namespace vorn {

void InstallAnalyserCommands(AnalyserSim& sim) {
  AddCoreCommands(sim);
  // Further groups go here, each in its own file.
}

namespace {

void Ack(AnalyserSim& sim, std::string_view) { sim.Reply("*"); }

// Extra bytes given by the first argument byte (a count).
size_t CountInFirstArg(const AnalyserSim&, std::string_view fixed) {
  return fixed.empty() ? 0 : static_cast<uint8_t>(fixed[0]);
}

// "W": count byte, then `count` 7-byte segments whose bytes 4-5 hold the points.
void SegmentTable(AnalyserSim& sim, std::string_view args) {
  std::string_view data = args.substr(4);
  if (data.empty()) {
    sim.Reply("*");
    return;
  }
  size_t count = static_cast<uint8_t>(data[0]);
  uint32_t points = 0;
  for (size_t s = 0; s < count && 1 + 7 * (s + 1) <= data.size(); ++s)
    points += AnalyserSim::BigEndian(data.substr(1 + 7 * s + 3, 2));
  sim.SetPlanPoints(points);
  sim.Reply("*");
}

struct Framing {
  const char* prefix;
  size_t argBytes;
  bool ack;
};

// Commands received and logged with their arguments; those with `ack` answer "*".
// Replies that carry data are added by the groups that simulate them.
constexpr Framing kFraming[] = {
    {"YT", 1, true},  {"YW", 1, true},   {"Yd", 1, true},  {"YK", 6, false},
    {"YN", 2, false}, {"Y6", 3, true},   {"YL", 0, false}, {"YM", 0, false},
    {"t", 0, false},  {"YR", 8, false},  {"b", 14, false}, {"YA", 1, false},
    {"Y9", 1, true},  {"YI", 3, false},  {"YU", 0, false}, {"T", 0, false},
    {"I", 0, false},  {"F", 0, false},   {"A", 0, false},  {"YE", 0, false},
    {"Ye", 0, false}, {"Yk", 1, false},  {"YQ", 0, false},
};

}  // namespace

void AddCoreCommands(AnalyserSim& sim) {
  for (const Framing& f : kFraming) {
    SimCommand c{f.prefix, f.argBytes, {}, {}};
    if (f.ack) c.handler = Ack;
    sim.AddCommand(std::move(c));
  }

  sim.AddCommand({"Q", 0, {}, [](AnalyserSim& s, std::string_view) {
                    s.Reply(std::string(1, s.AliveReply()));
                  }});
  sim.AddCommand({"H", 0, {}, Ack});
  sim.AddCommand({"V", 0, {}, [](AnalyserSim& s, std::string_view) {
                    std::string v = s.Version().substr(0, 3);
                    v.resize(3, ' ');
                    s.Reply(v);
                  }});
  sim.AddCommand({"O", 0, {}, [](AnalyserSim& s, std::string_view) { s.Reply("XX"); }});

  // "P" n, address high, low: n EEPROM bytes. "p" n, three address bytes: n flash bytes.
  sim.AddCommand({"P", 3, {}, [](AnalyserSim& s, std::string_view a) {
                    s.Reply(s.ReadEeprom(AnalyserSim::BigEndian(a.substr(1, 2)),
                                         static_cast<uint8_t>(a[0])));
                  }});
  sim.AddCommand({"p", 4, {}, [](AnalyserSim& s, std::string_view a) {
                    s.Reply(s.ReadFlash(AnalyserSim::BigEndian(a.substr(1, 3)),
                                        static_cast<uint8_t>(a[0])));
                  }});
  // "EE" n, address high, low, then n bytes to write; acknowledged.
  sim.AddCommand({"EE", 3, CountInFirstArg, [](AnalyserSim& s, std::string_view a) {
                    s.WriteEeprom(AnalyserSim::BigEndian(a.substr(1, 2)), a.substr(3));
                    s.Reply("*");
                  }});

  // Plan upload: "W" segment table and "B" plan record, each count, three address bytes
  // and count data bytes, acknowledged; "N" level plan: one byte, then 3 bytes a point.
  sim.AddCommand({"W", 4, CountInFirstArg, SegmentTable});
  sim.AddCommand({"B", 4, CountInFirstArg, Ack});
  sim.AddCommand({"N", 1,
                  [](const AnalyserSim& s, std::string_view) {
                    return size_t{3} * s.PlanPoints();
                  },
                  {}});
}

}  // namespace vorn
