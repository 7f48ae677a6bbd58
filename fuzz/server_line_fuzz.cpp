// Arbitrary bytes as the lines the server receives (split at CR LF, where the listener ends a
// line), each applied through the window's handler to a live table of a few rows, twin names
// and a name holding a tag among them. The handler must hold, and after every line: the table
// has one row more exactly when the line starts a taker; rows other than the last keep their
// number of cells; and finding a row by name gives what a scan from the top finds, for every
// row's name and for every name the line's tags give.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "Unit1.h"
#include "formats/live_result_message.h"
#include "rtl/files.h"
#include "server_program.h"
#include "ui/application.h"

namespace {

constexpr int kMaxLines = 32;

server::TForm1* window = nullptr;

const std::vector<rtl::AnsiString>& Seeds() {
  static const std::vector<rtl::AnsiString> seeds = {
      "17915Иванов"_a,        "19315Физика"_a, "num1\\10"_a, "17915Петров"_a,
      "17915Петров-Водкин"_a, "19315Химия"_a,  "num1\\5"_a,  "17915Иванов"_a,
      "19315Алгебра"_a,       "num1\\12"_a,    "17915"_a,    "Иванов+3\\10"_a};
  return seeds;
}

ui::TListItem* Scanned(const ui::TListItems& rows, std::string_view name) {
  for (int i = 0; i < rows.Count; ++i)
    if (rows.Item[i]()->Caption() == name) return rows.Item[i];
  return nullptr;
}

void CheckFound(const ui::TListItems& rows, std::string_view name) {
  if (rows.FindCaption(name) != Scanned(rows, name)) std::abort();
}

}  // namespace

// What the font configuration library keeps for the life of the process, which the window's
// fonts load: no leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Never destroyed: the process ends with them.
  static int argc = 1;
  static char name[] = "server_line_fuzz";
  static char* argv[] = {name, nullptr};
  new ui::TApplication(argc, argv);
  static rtl::PrivateTempFolder folder("server_line_fuzz");
  server::ServerProcess process;
  process.AppDir = folder.Path();
  process.EndAtOnce = [](int) {};
  window = (new server::ServerProgram(*ui::Application, process))->Form1.get();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ui::TListItems& rows = *window->List->Items;
  rows.Clear();
  for (const rtl::AnsiString& line : Seeds()) window->ApplyResultMessage(line);

  std::string_view input(reinterpret_cast<const char*>(data), size);
  for (int count = 0; count < kMaxLines; ++count) {
    const std::size_t end = input.find("\r\n");
    const std::string_view line = input.substr(0, end);
    std::vector<int> cells;
    for (int i = 0; i < rows.Count; ++i) cells.push_back(rows.Item[i]()->SubItems->Count);

    window->ApplyResultMessage(rtl::AnsiString(line));

    const bool startsTaker = line.substr(0, 5) == formats::live::kNewTakerPrefix;
    if (rows.Count != int(cells.size()) + (startsTaker ? 1 : 0)) std::abort();
    for (std::size_t i = 0; i + 1 < cells.size(); ++i)
      if (rows.Item[int(i)]()->SubItems->Count != cells[i]) std::abort();
    for (int i = 0; i < rows.Count; ++i) CheckFound(rows, rows.Item[i]()->Caption());
    for (const auto& tagged : formats::live::ReadReceivedMessage(line).tagged)
      CheckFound(rows, tagged.takerName);
    if (end == std::string_view::npos) break;
    input.remove_prefix(end + 2);
  }
  return 0;
}
