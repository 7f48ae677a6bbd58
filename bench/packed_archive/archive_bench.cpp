// Opening a packed shell's archive of 8 and 32 MiB beside the reference, a raw read of the same
// file, with the bytes the opened archive holds on the heap: a hostile item count over zero
// bytes, which must cost next to nothing and hold nothing (goal: at most the raw read); one
// item as large as the file (goal: at most 2.5 times the raw read, which fills no buffer first);
// and an empty record in every 8 bytes, the most records a file can hold, which must grow linearly
// with the file (the "BigO" rows). Measure in a Release build.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "archive/rda_file.h"
#include "ratios.h"
#include "rtl/errors.h"
#include "rtl/files.h"

namespace {

namespace fs = std::filesystem;

fs::path bench_dir;

std::string Int32(std::int64_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  std::string out;
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>(bits >> shift & 0xFF);
  return out;
}

enum Kind { kHostileCount, kOneItem, kEmptyRecords };

// A program file of megabytes MiB of zero bytes and a trailer, made once per kind and size.
std::string ArchiveOf(Kind kind, std::int64_t megabytes) {
  const std::int64_t size = megabytes << 20;
  const fs::path path =
      bench_dir / ("archive-" + std::to_string(kind) + "-" + std::to_string(megabytes));
  if (!fs::exists(path)) {
    std::string bytes(std::size_t(size), '\0');
    std::int64_t count = INT32_MAX;
    if (kind == kOneItem) {
      bytes.replace(0, 8, Int32(4) + Int32(size - 12));
      bytes.replace(8, 4, "a.qv");
      count = 1;
    } else if (kind == kEmptyRecords) {
      count = size / 8;
    }
    bytes += Int32(0) + Int32(count) + "RDA_ARC";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }
  return path.string();
}

void Open(benchmark::State& state, Kind kind) {
  const std::string file = ArchiveOf(kind, state.range(0));
  std::size_t held = 0;
  for (auto _ : state) {
    const std::size_t before = mallinfo2().uordblks;
    packed::TRDAFile archive;
    try {
      archive.Open(rtl::FromUtf8(file));
    } catch (const rtl::EReadError&) {
      if (kind != kHostileCount) state.SkipWithError("a sound archive refused");
    }
    held = mallinfo2().uordblks - before;
    benchmark::DoNotOptimize(archive.Count());
  }
  state.counters["held_MiB"] = double(held) / (1 << 20);
  state.SetComplexityN(state.range(0));
}

void OpenHostileCount(benchmark::State& state) { Open(state, kHostileCount); }
void OpenOneItem(benchmark::State& state) { Open(state, kOneItem); }
void OpenEmptyRecords(benchmark::State& state) { Open(state, kEmptyRecords); }

void RawRead(benchmark::State& state, Kind kind) {
  const std::string file = ArchiveOf(kind, state.range(0));
  std::string bytes;
  for (auto _ : state) {
    const int fd = ::open(file.c_str(), O_RDONLY);
    bytes.resize(std::size_t(fs::file_size(file)));
    std::size_t done = 0;
    for (ssize_t n;
         done < bytes.size() && (n = ::read(fd, bytes.data() + done, bytes.size() - done)) > 0;)
      done += std::size_t(n);
    ::close(fd);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetComplexityN(state.range(0));
}

void RawReadHostileCount(benchmark::State& state) { RawRead(state, kHostileCount); }
void RawReadOneItem(benchmark::State& state) { RawRead(state, kOneItem); }
void RawReadEmptyRecords(benchmark::State& state) { RawRead(state, kEmptyRecords); }

BENCHMARK(OpenHostileCount)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(RawReadHostileCount)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenOneItem)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(RawReadOneItem)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenEmptyRecords)
    ->Arg(8)
    ->Arg(32)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(RawReadEmptyRecords)
    ->Arg(8)
    ->Arg(32)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

int main(int argc, char** argv) {
  std::string pattern = (fs::temp_directory_path() / "archive-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return 1;
  bench_dir = pattern;
  std::vector<bench::Ratio> ratios;
  for (const char* size : {"8", "32"}) {
    const std::string mib = std::string(size) + " MiB";
    ratios.push_back({"hostile count over " + mib, std::string("OpenHostileCount/") + size,
                      std::string("RawReadHostileCount/") + size, "raw read", 1.0});
    ratios.push_back({"one item of " + mib, std::string("OpenOneItem/") + size,
                      std::string("RawReadOneItem/") + size, "raw read", 2.5});
    ratios.push_back({"empty records over " + mib, std::string("OpenEmptyRecords/") + size,
                      std::string("RawReadEmptyRecords/") + size, "raw read", 0});
  }
  const int result = bench::RunAndPrintRatios(argc, argv, ratios);
  fs::remove_all(bench_dir);
  return result;
}
