#include "archive/rda_file.h"

#include <cstdint>

#include "rtl/convert.h"
#include "rtl/errors.h"

namespace packed {
namespace {

[[noreturn]] void ThrowDamaged() { throw rtl::EReadError("Stream read error"); }

std::int32_t ReadInt32(rtl::TStream& stream) {
  unsigned char bytes[4];
  stream.ReadBuffer(bytes, sizeof bytes);
  const std::uint32_t value =
      bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
  return static_cast<std::int32_t>(value);
}

bool SameAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

rtl::TMemoryStream& TRDAFileItem::ItemStream() {
  FData.SetPosition(0);
  return FData;
}

void TRDAFileItem::ReadFromStream(rtl::TStream& stream) {
  // A length is trusted only as far as the file reaches: both are checked against what is left
  // of it before anything of their size is allocated.
  const std::int64_t nameLength = ReadInt32(stream);
  const std::int64_t dataSize = ReadInt32(stream);
  if (nameLength < 0 || dataSize < 0 || nameLength + dataSize > stream.Size() - stream.Position())
    ThrowDamaged();
  FName.resize(static_cast<std::size_t>(nameLength));
  stream.ReadBuffer(FName.data(), nameLength);
  FData.SetSize(dataSize);
  stream.ReadBuffer(FData.Memory(), dataSize);
  FData.SetPosition(0);
}

void TRDAFile::Open(const rtl::AnsiString& fileName) {
  rtl::TFileStream file(fileName, rtl::FileMode::OpenRead);
  const std::int64_t size = file.Size();
  if (size < kArchiveTrailerSize) return;
  file.SetPosition(size - kArchiveTrailerSize);
  const std::int64_t directoryOffset = ReadInt32(file);
  const std::int32_t itemCount = ReadInt32(file);
  char magic[kArchiveMagic.size()];
  file.ReadBuffer(magic, sizeof magic);
  if (std::string_view(magic, sizeof magic) != kArchiveMagic) return;

  if (directoryOffset < 0 || directoryOffset > size) ThrowDamaged();
  file.SetPosition(directoryOffset);
  // Every record takes at least its two lengths, so a hostile count runs out of file quickly;
  // nothing is reserved for it.
  for (std::int32_t i = 0; i < itemCount; ++i) {
    auto item = std::make_unique<TRDAFileItem>();
    item->ReadFromStream(file);
    FItems.push_back(std::move(item));
  }
}

TRDAFileItem& TRDAFile::Items(int index) {
  if (index < 0 || index >= Count())
    throw rtl::EListError("List index out of bounds (" + rtl::IntToStr(index) + ")");
  return *FItems[static_cast<std::size_t>(index)];
}

TRDAFileItem* TRDAFile::FindItem(std::string_view name) {
  for (const auto& item : FItems)
    if (SameAsciiCase(item->Name(), name)) return item.get();
  return nullptr;
}

}  // namespace packed
