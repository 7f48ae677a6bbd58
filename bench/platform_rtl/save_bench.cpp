// A save into a results folder of 10,000 files beside the same save into an empty folder: the
// sweep for temporary files that stopped saves left looks at every name of the folder, and
// must not make a save into a full folder much slower. Measure in a Release build, on the
// disk the results go to (TMPDIR).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "ratios.h"
#include "rtl/files.h"

namespace {

namespace fs = std::filesystem;

fs::path bench_dir;

// A folder of files automatic saves would name, made once.
fs::path FolderOf(int files) {
  const fs::path folder = bench_dir / ("folder-" + std::to_string(files));
  if (fs::exists(folder)) return folder;
  fs::create_directories(folder);
  for (int i = 0; i < files; ++i) {
    const fs::path file =
        folder / ("Ученик " + std::to_string(i) + "_Контрольная работа_16.12.2026.qvl");
    std::FILE* out = std::fopen(file.c_str(), "wb");
    std::fputs("protocol", out);
    std::fclose(out);
  }
  return folder;
}

void Save(benchmark::State& state, int files) {
  const rtl::AnsiString name = rtl::FromUtf8((FolderOf(files) / "settings.ini").string());
  const std::string bytes = "[Settings]\r\nLanPath=\r\nIP=10.0.0.1\r\nPort=3791\r\n";
  for (auto _ : state) rtl::ReplaceFile(name, bytes);
}

void SaveIntoAFullFolder(benchmark::State& state) { Save(state, 10000); }
void SaveIntoAnEmptyFolder(benchmark::State& state) { Save(state, 0); }

BENCHMARK(SaveIntoAFullFolder)->Unit(benchmark::kMicrosecond);
BENCHMARK(SaveIntoAnEmptyFolder)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  std::string pattern = (fs::temp_directory_path() / "save-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return 1;
  bench_dir = pattern;
  const int result =
      bench::RunAndPrintRatios(argc, argv,
                               {{"save into a folder of 10,000 files", "SaveIntoAFullFolder",
                                 "SaveIntoAnEmptyFolder", "an empty folder", 1.5}});
  fs::remove_all(bench_dir);
  return result;
}
