// Writing and reading a full calibration file of 10001 points (unknown thru, enhanced
// reference plane, both short/open blocks: about 740000 lines), against bare
// std::to_chars / std::from_chars over the same numbers.
#include <benchmark/benchmark.h>

#include <charconv>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "calfile/cal_file_commands.h"
#include "calfile/cal_file_reader.h"
#include "calfile/cal_file_writer.h"

namespace {

using namespace vorn;

std::unique_ptr<VnaState> FullState() {
  auto s = std::make_unique<VnaState>();
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> u(-1, 1);
  s->plan.NumPoints = 10001;
  s->err.OrigNumPoints = 10001;
  s->cal.CalUT = true;
  s->enh.EnhancedRefPlane = true;
  for (PointArray* a : {&s->err.ErrDfRe, &s->err.ErrDfIm, &s->err.ErrTfRe, &s->err.OrigErrDrRe, &s->data.CorrS11Re,
                        &s->data.CorrS21Im, &s->err.ErrBoxA11Re, &s->enh.MemS11Re, &s->enh.EnRefPlaneDelay})
    for (double& x : *a) x = u(rng) * 1e-3;
  for (int c = 1; c <= 4; ++c)
    for (int i = 1; i <= 10001; ++i) {
      s->arrays.PlottedValues(c, i, 0) = u(rng) * 50;
      s->arrays.TraceValuesSingle(c, i, 0) = static_cast<float>(u(rng) * 50);
    }
  for (CalKitDef& k : s->kit.Port) k.ShortOpenDataAvail = k.ShortOpenByData = true;
  return s;
}

struct Fixture {
  std::unique_ptr<VnaState> state = FullState();
  std::string file = WriteCalFile(*state);
  // The numbers of the file, as the writer wrote them: doubles and singles apart.
  std::vector<double> doubles;
  std::vector<float> singles;
  std::vector<std::pair<size_t, size_t>> tokens;  // number items of the text

  Fixture() {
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
};

Fixture& F() {
  static Fixture f;
  return f;
}

void BM_WriteCalFile10001(benchmark::State& st) {
  Fixture& f = F();
  for (auto _ : st) {
    std::string t = WriteCalFile(*f.state);
    benchmark::DoNotOptimize(t.data());
  }
  st.counters["MB"] = static_cast<double>(f.file.size()) / 1e6;
}
BENCHMARK(BM_WriteCalFile10001)->Unit(benchmark::kMillisecond);

void BM_ToCharsSameNumbers(benchmark::State& st) {
  Fixture& f = F();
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
BENCHMARK(BM_ToCharsSameNumbers)->Unit(benchmark::kMillisecond);

void BM_ParseCalFile10001(benchmark::State& st) {
  Fixture& f = F();
  auto staged = std::make_unique<VnaState>();
  for (auto _ : st) {
    CalParseResult r = ParseCalFile(f.file, *staged);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_ParseCalFile10001)->Unit(benchmark::kMillisecond);

// The whole read: staging copy, parse, commit and the after-read update.
void BM_ReadCalFile10001(benchmark::State& st) {
  Fixture& f = F();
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
BENCHMARK(BM_ReadCalFile10001)->Unit(benchmark::kMillisecond);

void BM_FromCharsSameNumbers(benchmark::State& st) {
  Fixture& f = F();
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
BENCHMARK(BM_FromCharsSameNumbers)->Unit(benchmark::kMillisecond);

}  // namespace
