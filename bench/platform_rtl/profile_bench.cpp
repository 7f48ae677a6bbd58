// Reading one section of a profile file of 10,000 to 40,000 lines, beside the reference: a raw
// read of the same file split into its lines. Both must grow linearly with the lines (the
// "BigO" rows); the section read is one walk over the file's lines. Measure in a Release build.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "rtl/files.h"
#include "rtl/ini.h"
#include "rtl/stringlist.h"

namespace {

namespace fs = std::filesystem;

fs::path bench_dir;

// A profile file whose section "Big" holds lines key lines, between two small sections.
rtl::AnsiString ProfileOf(int lines) {
  const fs::path path = bench_dir / ("profile-" + std::to_string(lines) + ".ini");
  if (!fs::exists(path)) {
    std::string text = "[Before]\r\nA=1\r\n[Big]\r\n";
    for (int i = 0; i < lines; ++i) text += "Key" + std::to_string(i) + "=Value\r\n";
    text += "[After]\r\nB=2\r\n";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
  }
  return path.string();
}

void ReadSection(benchmark::State& state) {
  const rtl::AnsiString file = ProfileOf(int(state.range(0)));
  rtl::TIniFile profile(file);
  rtl::TStringList keys;
  for (auto _ : state) {
    profile.ReadSection("Big", keys);
    benchmark::DoNotOptimize(keys.Count());
  }
  state.SetComplexityN(state.range(0));
}

void RawReadAndSplit(benchmark::State& state) {
  const rtl::AnsiString file = ProfileOf(int(state.range(0)));
  rtl::TStringList lines;
  for (auto _ : state) {
    lines.SetText(rtl::ReadWholeFile(file));
    benchmark::DoNotOptimize(lines.Count());
  }
  state.SetComplexityN(state.range(0));
}

BENCHMARK(ReadSection)->RangeMultiplier(2)->Range(10000, 40000)->Complexity(benchmark::oN);
BENCHMARK(RawReadAndSplit)->RangeMultiplier(2)->Range(10000, 40000)->Complexity(benchmark::oN);

}  // namespace

int main(int argc, char** argv) {
  std::string pattern = (fs::temp_directory_path() / "profile-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return 1;
  bench_dir = pattern;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::remove_all(bench_dir);
  return 0;
}
