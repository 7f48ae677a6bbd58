// Arbitrary bytes as a results folder that the viewer loads. The input is a run of entries,
// each a kind byte, a two-byte length (little-endian) and that many bytes of content: protocol
// files of both extension cases and of a Cyrillic name, other files, folders of a protocol
// name, links to an earlier entry or to nothing. The folder's load must list exactly the
// protocol entries, tell its progress file by file, and give the rows that each file gives
// when it is read alone.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "protocols/protocol_folder.h"
#include "rtl/files.h"
#include "rtl/text.h"

namespace {

namespace fs = std::filesystem;

constexpr int kMaxEntries = 16;

const fs::path& Root() {
  static rtl::PrivateTempFolder folder("results_folder_fuzz");
  static const fs::path root = fs::path(rtl::SystemPath(folder.Path())) / "Результаты";
  return root;
}

void Put(const fs::path& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!file) std::abort();
}

// Makes the entries of the input; gives how many of them the load must list.
int MakeFolder(const uint8_t* data, size_t size) {
  fs::remove_all(Root());
  fs::create_directories(Root());
  std::vector<fs::path> files;
  int listed = 0;
  size_t at = 0;
  for (int i = 0; i < kMaxEntries && at + 3 <= size; ++i) {
    const int kind = data[at] % 6;
    const size_t length = std::min<size_t>(data[at + 1] | data[at + 2] << 8, size - at - 3);
    const std::string bytes(reinterpret_cast<const char*>(data + at + 3), length);
    at += 3 + length;
    const std::string n = std::to_string(i);
    switch (kind) {
      case 0:
        files.push_back(Root() / (n + ".qvl"));
        break;
      case 1:
        files.push_back(Root() / (n + ".QVL"));
        break;
      case 2:
        files.push_back(Root() / ("Иванов Иван_Тест " + n + "_14.12.2026.qvl"));
        break;
      case 3:
        Put(Root() / (n + ".txt"), bytes);
        continue;
      case 4:
        // A folder of a protocol's name, which is not listed, with a protocol inside.
        fs::create_directory(Root() / (n + ".qvl"));
        Put(Root() / (n + ".qvl") / "inner.qvl", bytes);
        continue;
      case 5:
        // A link to an earlier file, or to nothing when there is none (or the length says so).
        fs::create_symlink(files.empty() || length % 2 ? fs::path("gone.qvl") : files.back(),
                           Root() / (n + ".qvl"));
        ++listed;
        continue;
    }
    Put(files.back(), bytes);
    ++listed;
  }
  return listed;
}

// The row's cells and name as one value, for comparing rows without regard to their order.
std::string Key(const viewer::ResultRow& row) {
  std::string key = row.name;
  for (const rtl::AnsiString& cell : row.cells) key += '\0' + cell;
  return key;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int listed = MakeFolder(data, size);
  const rtl::AnsiString folder = rtl::FromUtf8(Root().string() + "/");

  int told = 0;
  const viewer::FolderRows loaded = viewer::ReadResultsFolder(folder, [&](int done, int total) {
    if (done != told || total != listed) std::abort();
    ++told;
  });
  if (told != listed) std::abort();
  if (static_cast<int>(loaded.rows.size()) + loaded.passedOver != listed) std::abort();

  // Each file read alone gives the same rows.
  const std::vector<rtl::DiskPath> paths = viewer::CollectProtocolFiles(folder);
  if (static_cast<int>(paths.size()) != listed) std::abort();
  std::vector<std::string> alone, together;
  for (const rtl::DiskPath& path : paths) {
    rtl::TStringList lines;
    try {
      viewer::LoadProtocolFile(path, lines);
    } catch (const std::exception&) {
      continue;
    }
    if (const std::optional<viewer::ResultRow> row = viewer::ReadResultRow(lines))
      alone.push_back(Key(*row));
  }
  for (const viewer::ResultRow& row : loaded.rows) together.push_back(Key(row));
  std::sort(alone.begin(), alone.end());
  std::sort(together.begin(), together.end());
  if (alone != together) std::abort();
  return 0;
}
