// Arbitrary bytes as a protocol file: the row readers must hold, the file name of whatever row
// comes out stays inside its folder, and the lines written back read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "protocols/protocol_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rtl::TStringList lines;
  viewer::ReadProtocolBytes(std::string(reinterpret_cast<const char*>(data), size), lines);

  if (const std::optional<viewer::ResultRow> row = viewer::ReadResultRow(lines)) {
    const rtl::AnsiString folder = "/results/";
    const rtl::AnsiString path = viewer::BuildProtocolFileName(folder, *row);
    if (path.compare(0, folder.size(), folder) != 0) std::abort();
    if (path.find('/', folder.size()) != rtl::AnsiString::npos) std::abort();
    viewer::ReplaceNameLine(lines, "Ф.И.О. = "_a + row->name);
  }

  rtl::TStringList again;
  viewer::ReadProtocolBytes(viewer::ProtocolBytes(lines), again);
  if (again.Text() != lines.Text()) std::abort();
  return 0;
}
