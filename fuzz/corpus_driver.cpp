// Runs a fuzz target once over every file of its seed corpus, outside libFuzzer. Whatever the
// target prints on standard output would drown the fuzzer's report and slow every run, so a
// target that prints there fails.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s corpus-folder\n", argv[0]);
    return 2;
  }
  const std::filesystem::path corpus = argv[1];
  // Standard output goes to a file of its own, which a target may replace as it likes.
  std::FILE* printed = std::tmpfile();
  if (!printed || dup2(fileno(printed), STDOUT_FILENO) < 0) return 2;
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  int inputs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ++inputs;
  }
  std::fflush(stdout);
  struct stat info = {};
  if (fstat(fileno(printed), &info) != 0) return 2;
  std::fprintf(stderr, "%d inputs ran, %lld bytes printed on standard output\n", inputs,
               static_cast<long long>(info.st_size));
  return inputs > 0 && info.st_size == 0 ? 0 : 1;
}
