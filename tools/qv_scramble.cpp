// qv-scramble SOURCE.ini TEST.qv
// qv-scramble --protocol SOURCE.txt PROTOCOL.qvl
// Turns a plain test written as UTF-8 text into a test file, or a plain protocol into a
// protocol file: Windows-1251 text with CR LF line ends, scrambled as such a file is. Used at
// build time for the demo and the test fixtures.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "formats/protocol_files.h"
#include "formats/test_file_scramble.h"
#include "rtl/text.h"

namespace {

std::string CrLfLines(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += "\r\n";
    } else {
      out += text[i];
    }
  }
  return out;
}

// 1-based line of the first character that Windows-1251 cannot hold, or 0.
int FirstUnconvertibleLine(std::string_view utf8) {
  int line = 1;
  std::size_t start = 0;
  while (start <= utf8.size()) {
    std::size_t end = utf8.find('\n', start);
    if (end == std::string_view::npos) end = utf8.size();
    const std::string_view piece = utf8.substr(start, end - start);
    if (rtl::ToUtf8(rtl::FromUtf8(piece)) != piece) return line;
    start = end + 1;
    ++line;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool protocol = argc == 4 && std::string_view(argv[1]) == "--protocol";
  if (protocol) {
    --argc;
    ++argv;
  }
  if (argc != 3) {
    std::fprintf(stderr,
                 "usage: qv-scramble SOURCE.ini TEST.qv\n"
                 "       qv-scramble --protocol SOURCE.txt PROTOCOL.qvl\n");
    return 2;
  }
  const std::filesystem::path source = argv[1], target = argv[2];
  std::ifstream in(source, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "qv-scramble: cannot read %s\n", argv[1]);
    return 1;
  }
  std::string utf8((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (utf8.starts_with("\xEF\xBB\xBF")) utf8.erase(0, 3);
  if (const int line = FirstUnconvertibleLine(utf8)) {
    std::fprintf(stderr, "%s:%d: not UTF-8, or a character that Windows-1251 lacks\n", argv[1],
                 line);
    return 1;
  }
  std::string bytes = CrLfLines(rtl::FromUtf8(utf8));
  if (protocol)
    formats::protocol::ScrambleProtocolText(bytes.data(), bytes.size());
  else
    formats::TestFileScramble(bytes.data(), bytes.size());

  // Written beside the target and renamed, so a failed run leaves no half file behind.
  std::error_code error;
  std::filesystem::create_directories(target.parent_path(), error);
  const std::filesystem::path partial = target.string() + ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
      std::fprintf(stderr, "qv-scramble: cannot write %s\n", argv[2]);
      std::filesystem::remove(partial, error);
      return 1;
    }
  }
  std::filesystem::rename(partial, target, error);
  if (error) {
    std::fprintf(stderr, "qv-scramble: cannot write %s\n", argv[2]);
    std::filesystem::remove(partial, error);
    return 1;
  }
  return 0;
}
