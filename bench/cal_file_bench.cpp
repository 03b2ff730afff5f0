// Writing and reading a calibration file of 10001 points against bare std::to_chars /
// std::from_chars over the same numbers. Two files: a 12-term calibration as measured
// (terms, stored terms, corrected data and traces filled; no unknown thru, no enhanced
// plane, no memory) and the largest file, every carried value filled (unknown thru,
// enhanced reference plane, both short/open blocks: about 740000 lines).
#include <benchmark/benchmark.h>

#include <charconv>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "calfile/cal_file_commands.h"
#include "calfile/cal_file_layout.h"
#include "calfile/cal_file_reader.h"
#include "calfile/cal_file_writer.h"

namespace {

using namespace vorn;

std::unique_ptr<VnaState> FullState(bool everything) {
  auto s = std::make_unique<VnaState>();
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> u(-1, 1);
  s->plan.NumPoints = 10001;
  s->err.OrigNumPoints = 10001;
  s->cal.CalUT = everything;
  s->enh.EnhancedRefPlane = everything;
  // Every carried value measured-looking: full 15-digit doubles, 7-digit singles.
  const CalFileLoops& L = Loops();
  std::vector<const PointLoop*> loops = {&L.ErrorTerms1, &L.ErrorTerms2, &L.StoredTerms};
  if (everything)
    loops.insert(loops.end(), {&L.EnhancedRefPlane, &L.SystemImpedance, &L.ErrorBoxes, &L.ErrorBoxK, &L.StoredBoxes,
                               &L.StoredBoxK});
  for (const PointLoop* loop : loops)
    for (const PointLine& line : *loop)
      for (PointArrayOf a : line)
        for (double& x : a(*s)) x = u(rng) * (u(rng) > 0 ? 1e-3 : 1.0);
  for (int c = 1; c <= 4; ++c)
    for (int i = 1; i <= 10001; ++i)
      for (int part = 0; part < 2; ++part) {
        s->arrays.PlottedValues(c, i, part) = u(rng) * 50;
        if (everything) s->arrays.MemoryTrace(c, i, part) = u(rng);
        s->arrays.TraceValuesSingle(c, i, part) = static_cast<float>(u(rng) * 50);
      }
  for (CalKitDef& k : s->kit.Port) {
    k.ShortOpenDataAvail = k.ShortOpenByData = true;
    for (int r = 0; r < kKitTableRows; ++r) {
      k.ShortData.Freq[r] = k.OpenData.Freq[r] = k.LoadData.Freq[r] = 1e8f + r * 42e6f;
      k.ShortData.Re[r] = static_cast<float>(u(rng));
      k.OpenData.Im[r] = static_cast<float>(u(rng));
    }
  }
  return s;
}

struct Fixture {
  explicit Fixture(bool everything);
  std::unique_ptr<VnaState> state;
  std::string file;
  // The numbers of the file, as the writer wrote them: doubles and singles apart.
  std::vector<double> doubles;
  std::vector<float> singles;
  std::vector<std::pair<size_t, size_t>> tokens;  // number items of the text

};

Fixture::Fixture(bool everything) : state(FullState(everything)), file(WriteCalFile(*state)) {
    size_t start = 0;
    for (size_t i = 0; i <= file.size(); ++i) {
      if (i == file.size() || file[i] == ',' || file[i] == '\r' || file[i] == '\n') {
        if (i > start && file[start] != '"') {
          tokens.emplace_back(start, i - start);
          double d = 0;
          std::from_chars(file.data() + start, file.data() + i, d);
          // Short items (7 digits or fewer) stand in for the Singles.
          if (i - start <= 9)
            singles.push_back(static_cast<float>(d));
          else
            doubles.push_back(d);
        }
        start = i + 1;
      }
    }
}

// range(0): 0 the measured 12-term file, 1 the largest file.
Fixture& F(const benchmark::State& st) {
  static Fixture typical(false), largest(true);
  return st.range(0) ? largest : typical;
}

void BM_WriteCalFile10001(benchmark::State& st) {
  Fixture& f = F(st);
  for (auto _ : st) {
    std::string t = WriteCalFile(*f.state);
    benchmark::DoNotOptimize(t.data());
  }
  st.counters["MB"] = static_cast<double>(f.file.size()) / 1e6;
}
BENCHMARK(BM_WriteCalFile10001)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ToCharsSameNumbers(benchmark::State& st) {
  Fixture& f = F(st);
  for (auto _ : st) {
    std::string t;
    t.reserve(f.file.size());
    char buf[48];
    for (double d : f.doubles) {
      t.append(buf, std::to_chars(buf, buf + sizeof buf, d, std::chars_format::general, 15).ptr);
      t.push_back(',');
    }
    for (float x : f.singles) {
      t.append(buf, std::to_chars(buf, buf + sizeof buf, x).ptr);
      t.push_back(',');
    }
    benchmark::DoNotOptimize(t.data());
  }
}
BENCHMARK(BM_ToCharsSameNumbers)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ParseCalFile10001(benchmark::State& st) {
  Fixture& f = F(st);
  auto staged = std::make_unique<VnaState>();
  for (auto _ : st) {
    CalParseResult r = ParseCalFile(f.file, *staged);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_ParseCalFile10001)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The whole read: staging copy, parse, commit and the after-read update.
void BM_ReadCalFile10001(benchmark::State& st) {
  Fixture& f = F(st);
  auto state = std::make_unique<VnaState>();
  HeadlessPrompter prompter;
  Services svc;
  svc.prompter = &prompter;
  CalFileHost host;
  for (auto _ : st) {
    CalParseResult r = ReadCalFile(*state, f.file, host, svc);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_ReadCalFile10001)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FromCharsSameNumbers(benchmark::State& st) {
  Fixture& f = F(st);
  for (auto _ : st) {
    double acc = 0;
    for (auto [at, n] : f.tokens) {
      double d = 0;
      std::from_chars(f.file.data() + at, f.file.data() + at + n, d);
      acc += d;
    }
    benchmark::DoNotOptimize(acc);
  }
}
BENCHMARK(BM_FromCharsSameNumbers)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
