// The growable array's pushes beside std::vector, and archive load and store of 10,000 records
// beside a raw read and write of the same file; the ratios of library to reference time are
// printed after the runs. Measure in a Release build.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "ratios.h"
#include "zandril.h"

namespace {

void PushZandril(benchmark::State& state) {
  const auto n = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    vect_t* v = nullptr;
    vect_create(&v, sizeof(int32_t));
    for (int32_t i = 0; i < n; ++i) vect_push(v, &i);
    benchmark::DoNotOptimize(v->data);
    vect_release(&v);
  }
}

void PushVector(benchmark::State& state) {
  const auto n = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    std::vector<int32_t> v;
    for (int32_t i = 0; i < n; ++i) v.push_back(i);
    benchmark::DoNotOptimize(v.data());
  }
}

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

// The archive file every load reads, written once.
const std::string& LoadPath() {
  static const std::string path = [] {
    const std::string p = TempPath("load");
    arch_t* source = Archive();
    arch_store(source, p.c_str());
    arch_release(&source);
    return p;
  }();
  return path;
}

void LoadZandril(benchmark::State& state) {
  for (auto _ : state) {
    arch_t* a = nullptr;
    arch_ff(&a, LoadPath().c_str());
    benchmark::DoNotOptimize(a->records->count);
    arch_release(&a);
  }
}

void LoadRaw(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ReadWhole(LoadPath()).size());
}

void StoreZandril(benchmark::State& state) {
  const std::string path = TempPath("store");
  arch_t* a = Archive();
  for (auto _ : state) arch_store(a, path.c_str());
  arch_release(&a);
  std::remove(path.c_str());
}

// The same bytes written whole.
void StoreRaw(benchmark::State& state) {
  const std::string ours = TempPath("store-source"), path = TempPath("raw");
  arch_t* a = Archive();
  arch_store(a, ours.c_str());
  arch_release(&a);
  const std::vector<char> bytes = ReadWhole(ours);
  for (auto _ : state) {
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  std::remove(ours.c_str());
  std::remove(path.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<bench::Ratio> ratios;
  auto pair = [&](const std::string& label, const std::string& what, const char* reference_name,
                  double goal, auto ours, auto theirs, int64_t arg) {
    std::string mine = what + "/zandril", other = what + "/" + reference_name;
    auto* a = benchmark::RegisterBenchmark(mine.c_str(), ours)->Unit(benchmark::kMicrosecond);
    auto* b = benchmark::RegisterBenchmark(other.c_str(), theirs)->Unit(benchmark::kMicrosecond);
    if (arg) {
      a->Arg(arg);
      b->Arg(arg);
      mine += "/" + std::to_string(arg);
      other += "/" + std::to_string(arg);
    }
    ratios.push_back({label, mine, other, reference_name, goal});
  };
  for (const int64_t n : {1000, 10000, 100000})
    pair("push " + std::to_string(n), "push", "std_vector", 0, PushZandril, PushVector, n);
  pair("archive_load", "archive_load", "raw_read", 3.0, LoadZandril, LoadRaw, 0);
  pair("archive_store", "archive_store", "raw_write", 0, StoreZandril, StoreRaw, 0);
  const int result = bench::RunAndPrintRatios(argc, argv, ratios);
  std::remove(LoadPath().c_str());
  return result;
}
