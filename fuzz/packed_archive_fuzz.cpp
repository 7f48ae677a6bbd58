// Arbitrary bytes as a packed shell's program file: the reader either gives items or raises
// one of the runtime layer's errors, the items never hold more bytes than the file, and every
// item is found by its name, as the first of that name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "archive/rda_file.h"
#include "rtl/errors.h"
#include "rtl/files.h"
#include "rtl/text.h"

namespace {

bool SameAsciiCase(const rtl::AnsiString& a, const rtl::AnsiString& b) {
  return rtl::AsciiLowerCase(a) == rtl::AsciiLowerCase(b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static rtl::PrivateTempFolder folder("packed-archive-fuzz");
  const rtl::AnsiString file = folder.Path() + "/program";
  {
    std::ofstream out(rtl::SystemPath(file), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }

  packed::TRDAFile archive;
  try {
    archive.Open(file);
  } catch (const rtl::EReadError&) {
    // A damaged archive: the items read whole before it stay, and are checked below.
  }

  std::size_t held = 0;
  for (int i = 0; i < archive.Count(); ++i) {
    packed::TRDAFileItem& item = archive.Items(i);
    rtl::TMemoryStream& stream = item.ItemStream();
    if (stream.Position() != 0) std::abort();
    held += item.Name().size() + stream.Bytes().size();
    // The item itself, or one before it whose name differs at most in the case of A-Z.
    const packed::TRDAFileItem* found = archive.FindItem(item.Name());
    int index = 0;
    while (index <= i && &archive.Items(index) != found) ++index;
    if (index > i || !SameAsciiCase(found->Name(), item.Name())) std::abort();
  }
  if (held > size) std::abort();
  try {
    archive.Items(archive.Count());
    std::abort();
  } catch (const rtl::EListError&) {
  }
  return 0;
}
