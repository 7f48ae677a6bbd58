// qv-pack PROGRAM PACKED TEST.qv [MEDIA-FOLDER]
// Makes a packed test: a copy of the packed shell's program file with an archive appended that
// holds the test file as item 0 and every file of the media folder and its subfolders after it,
// in the order of their paths, each under its path from the media folder in Windows-1251 with
// "\" between the folders, as a question names it ("Рисунки\карта.png"). Used at build time for
// the packed demo test and the test fixtures.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "archive/rda_file.h"
#include "rtl/text.h"

namespace {

namespace fs = std::filesystem;

// Read by blocks: the program file of a debug build is tens of megabytes, which a byte at a
// time took seconds to read.
bool ReadFile(const fs::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.clear();
  std::vector<char> block(1 << 16);
  while (in.read(block.data(), std::streamsize(block.size())) || in.gcount() > 0)
    out.append(block.data(), std::size_t(in.gcount()));
  return !in.bad();
}

void AppendInt32(std::string& out, std::int64_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>(bits >> shift & 0xFF);
}

struct Input {
  fs::path file;
  fs::path name;  // the test's file name, or a media file's path from the media folder
};

// The name as the archive holds it; false when Windows-1251 cannot spell it.
bool ArchiveName(const fs::path& name, std::string& out) {
  out.clear();
  for (const fs::path& part : name) {
    const std::string utf8 = part.string();
    const std::string ansi = rtl::FromUtf8(utf8);
    if (rtl::ToUtf8(ansi) != utf8) return false;
    out += (out.empty() ? "" : "\\") + ansi;
  }
  return true;
}

int Fail(const char* what, const std::string& path) {
  std::fprintf(stderr, "qv-pack: %s: %s\n", path.c_str(), what);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr, "usage: qv-pack PROGRAM PACKED TEST.qv [MEDIA-FOLDER]\n");
    return 2;
  }
  const fs::path program = argv[1], target = argv[2];
  std::vector<Input> inputs = {{argv[3], fs::path(argv[3]).filename()}};
  if (argc == 5) {
    const fs::path folder = argv[4];
    std::vector<Input> media;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error))
      if (it->is_regular_file())
        media.push_back({it->path(), it->path().lexically_relative(folder)});
    if (error) return Fail("cannot list the folder", folder.string());
    std::sort(media.begin(), media.end(),
              [](const Input& a, const Input& b) { return a.name < b.name; });
    inputs.insert(inputs.end(), media.begin(), media.end());
  }

  std::string bytes;
  if (!ReadFile(program, bytes)) return Fail("cannot read", program.string());
  const std::int64_t directoryOffset = static_cast<std::int64_t>(bytes.size());
  for (const Input& input : inputs) {
    std::string name, data;
    if (!ArchiveName(input.name, name))
      return Fail("a name that Windows-1251 cannot hold", input.file.string());
    if (!ReadFile(input.file, data)) return Fail("cannot read", input.file.string());
    AppendInt32(bytes, static_cast<std::int64_t>(name.size()));
    AppendInt32(bytes, static_cast<std::int64_t>(data.size()));
    bytes += name;
    bytes += data;
  }
  // Offsets and lengths are 32-bit signed: the whole archive must lie below 2 GiB.
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    return Fail("the packed test would exceed 2 GiB", target.string());
  AppendInt32(bytes, directoryOffset);
  AppendInt32(bytes, static_cast<std::int64_t>(inputs.size()));
  bytes += packed::kArchiveMagic;

  // Written beside the target and renamed, so a failed run leaves no half file behind.
  std::error_code error;
  fs::create_directories(target.parent_path(), error);
  const fs::path partial = target.string() + ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
      fs::remove(partial, error);
      return Fail("cannot write", target.string());
    }
  }
  fs::permissions(partial,
                  fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                      fs::perms::others_read | fs::perms::others_exec,
                  error);
  if (!error) fs::rename(partial, target, error);
  if (error) {
    fs::remove(partial, error);
    return Fail("cannot write", target.string());
  }
  return 0;
}
