// The growable array's pushes beside std::vector, and archive load and store of 10,000 records
// beside a raw read and write of the same file. Each benchmark times both sides in the same
// iterations and reports the ratio of library to reference time as the counter "ratio".
// Measure in a Release build.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "zandril.h"

namespace {

using Clock = std::chrono::steady_clock;

class Pair {
 public:
  template <class F>
  void Ours(F&& f) {
    ours_ += Time(f);
  }
  template <class F>
  void Reference(F&& f) {
    reference_ += Time(f);
  }
  void Report(benchmark::State& state) const {
    using benchmark::Counter;
    state.counters["zandril_us"] = Counter(ours_ / 1e3, Counter::kAvgIterations);
    state.counters["reference_us"] = Counter(reference_ / 1e3, Counter::kAvgIterations);
    state.counters["ratio"] = reference_ > 0 ? ours_ / reference_ : 0;
  }

 private:
  template <class F>
  static double Time(F& f) {
    const auto start = Clock::now();
    f();
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
  }
  double ours_ = 0, reference_ = 0;
};

void Push(benchmark::State& state) {
  const auto n = static_cast<int32_t>(state.range(0));
  Pair pair;
  for (auto _ : state) {
    pair.Ours([&] {
      vect_t* v = nullptr;
      vect_create(&v, sizeof(int32_t));
      for (int32_t i = 0; i < n; ++i) vect_push(v, &i);
      benchmark::DoNotOptimize(v->data);
      vect_release(&v);
    });
    pair.Reference([&] {
      std::vector<int32_t> v;
      for (int32_t i = 0; i < n; ++i) v.push_back(i);
      benchmark::DoNotOptimize(v.data());
    });
  }
  pair.Report(state);
}
BENCHMARK(Push)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

constexpr int kRecords = 10000;

std::string TempPath(const char* name) {
  return "/tmp/zandril_core_bench." + std::to_string(getpid()) + "." + name;
}

// An archive of kRecords data records of 16 bytes each, in groups of 100, fully in memory.
arch_t* Archive() {
  arch_t* a = nullptr;
  arch_create(&a);
  char name[16], content[16] = "0123456789abcde";
  for (int g = 0; g < kRecords / 100; ++g) {
    std::snprintf(name, sizeof name, "group%03d", g);
    arch_post(a, name);
    arch_enter(a);
    for (int r = 0; r < 100; ++r) {
      std::snprintf(name, sizeof name, "record%05d", g * 100 + r);
      arch_post(a, name);
      arch_data(a, content, sizeof content);
    }
    arch_leave(a);
  }
  return a;
}

std::vector<char> ReadWhole(const std::string& path) {
  std::vector<char> bytes;
  FILE* f = std::fopen(path.c_str(), "rb");
  std::fseek(f, 0, SEEK_END);
  bytes.resize(static_cast<size_t>(std::ftell(f)));
  std::rewind(f);
  if (std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) bytes.clear();
  std::fclose(f);
  return bytes;
}

void Load(benchmark::State& state) {
  const std::string path = TempPath("load");
  arch_t* source = Archive();
  arch_store(source, path.c_str());
  arch_release(&source);
  Pair pair;
  for (auto _ : state) {
    pair.Ours([&] {
      arch_t* a = nullptr;
      arch_ff(&a, path.c_str());
      benchmark::DoNotOptimize(a->records->count);
      arch_release(&a);
    });
    pair.Reference([&] { benchmark::DoNotOptimize(ReadWhole(path).size()); });
  }
  pair.Report(state);
  std::remove(path.c_str());
}
BENCHMARK(Load)->Unit(benchmark::kMicrosecond);

void Store(benchmark::State& state) {
  const std::string ours = TempPath("store"), reference = TempPath("raw");
  arch_t* a = Archive();
  arch_store(a, ours.c_str());
  const std::vector<char> bytes = ReadWhole(ours);
  Pair pair;
  for (auto _ : state) {
    pair.Ours([&] { arch_store(a, ours.c_str()); });
    pair.Reference([&] {
      FILE* f = std::fopen(reference.c_str(), "wb");
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    });
  }
  pair.Report(state);
  arch_release(&a);
  std::remove(ours.c_str());
  std::remove(reference.c_str());
}
BENCHMARK(Store)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
