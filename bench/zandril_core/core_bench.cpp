// The growable array's pushes beside std::vector; archive loads of small records beside a raw
// read of the same file, of large records beside a plain reader that seeks over content, and
// stores beside a raw write; the ratios of library to reference time are
// printed after the runs. Measure in a Release build.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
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

std::string TempPath(const std::string& name) {
  return "/tmp/zandril_core_bench." + std::to_string(getpid()) + "." + name;
}

// An archive of records data records of the given content size, in groups of 100, fully in
// memory.
arch_t* Archive(int records = kRecords, size_t content_size = 16) {
  arch_t* a = nullptr;
  arch_create(&a);
  std::vector<char> content(content_size);
  for (size_t i = 0; i < content_size; ++i) content[i] = static_cast<char>('a' + i % 26);
  char name[24];
  for (int g = 0; g < (records + 99) / 100; ++g) {
    std::snprintf(name, sizeof name, "group%03d", g);
    arch_post(a, name);
    arch_enter(a);
    for (int r = 0; r < 100 && g * 100 + r < records; ++r) {
      std::snprintf(name, sizeof name, "record%05d", g * 100 + r);
      arch_post(a, name);
      arch_data(a, content.data(), static_cast<int32_t>(content_size));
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

// The archive file of that many records of that content size, written once.
std::string LoadPath(int records, size_t content_size) {
  const std::string p =
      TempPath("load-" + std::to_string(records) + "x" + std::to_string(content_size));
  if (access(p.c_str(), F_OK) != 0) {
    arch_t* source = Archive(records, content_size);
    arch_store(source, p.c_str());
    arch_release(&source);
  }
  return p;
}

void LoadZandril(benchmark::State& state, const std::string& path) {
  for (auto _ : state) {
    arch_t* a = nullptr;
    if (!arch_ff(&a, path.c_str())) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(a->records->count);
    arch_release(&a);
  }
}

void LoadRaw(benchmark::State& state, const std::string& path) {
  for (auto _ : state) benchmark::DoNotOptimize(ReadWhole(path).size());
}

// A plain reader of the keys and sizes: a stream that seeks over each content.
void LoadSeeking(benchmark::State& state, const std::string& path) {
  for (auto _ : state) {
    FILE* f = std::fopen(path.c_str(), "rb");
    int count = 0;
    for (char key[64]; sz8_read(f, key) > 0; ++count) {
      if (key[std::strlen(key) - 2] == '.') continue;
      uint8_t size[4];
      if (std::fread(size, 1, 4, f) != 4) break;
      std::fseek(f, size[0] | size[1] << 8 | size[2] << 16 | long{size[3]} << 24, SEEK_CUR);
    }
    std::fclose(f);
    benchmark::DoNotOptimize(count);
  }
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
  // Small records beside the whole file's read, from a thousand to twenty thousand of them;
  // large ones beside the keys' reads and seeks.
  const struct {
    int records;
    size_t content_size;
    bool large;
  } archives[] = {{1000, 16, false},   {2000, 16, false}, {10000, 16, false}, {20000, 16, false},
                  {20000, 100, false}, {20000, 0, false}, {100, 65536, true}, {100, 500000, true}};
  std::vector<std::string> paths;
  for (const auto& archive : archives) {
    const std::string name =
        std::to_string(archive.records) + "x" + std::to_string(archive.content_size);
    const std::string path = LoadPath(archive.records, archive.content_size);
    paths.push_back(path);
    const std::string what = "archive_load/" + name, mine = what + "/zandril";
    const char* reference_name = archive.large ? "seeking_reader" : "raw_read";
    const std::string other = what + "/" + reference_name;
    benchmark::RegisterBenchmark(mine.c_str(), LoadZandril, path)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(other.c_str(), archive.large ? LoadSeeking : LoadRaw, path)
        ->Unit(benchmark::kMicrosecond);
    ratios.push_back({what, mine, other, reference_name, archive.large ? 1.5 : 2.5});
  }
  pair("archive_store", "archive_store", "raw_write", 0, StoreZandril, StoreRaw, 0);
  const int result = bench::RunAndPrintRatios(argc, argv, ratios);
  for (const std::string& path : paths) std::remove(path.c_str());
  return result;
}
