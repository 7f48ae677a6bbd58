// The archive a packed shell carries at the end of its own program file: the test file and its
// media as named items, all read into memory at once.
//
// The file ends in a 15-byte trailer: the offset of the first item record, the number of
// records (both 32-bit signed little-endian) and the magic "RDA_ARC". Each record is the name's
// length, the data's length, the name (Windows-1251, no path) and the data. Item 0 is the test.
//
//   packed::TRDAFile archive;
//   archive.Open(rtl::AppDir() + "/quivora-packed");
//   if (packed::TRDAFileItem* item = archive.FindItem("map.png")) Decode(item->ItemStream());
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "rtl/streams.h"
#include "rtl/text.h"

namespace packed {

inline constexpr std::string_view kArchiveMagic = "RDA_ARC";
inline constexpr std::int64_t kArchiveTrailerSize = 15;

class TRDAFileItem {
 public:
  const rtl::AnsiString& Name() const { return FName; }
  // The item's data, positioned at 0 on every call; always the same stream, owned by the item.
  rtl::TMemoryStream& ItemStream();

  // Reads one record at the stream's position. EReadError when a length is negative or more
  // than the stream has left; nothing is allocated for such a length.
  void ReadFromStream(rtl::TStream& stream);

 private:
  rtl::TMemoryStream FData;
  rtl::AnsiString FName;
};

class TRDAFile {
 public:
  // Appends the items of the file's archive. A file without the trailer's magic (or too short
  // for a trailer) has none and raises nothing. A damaged archive raises EReadError; the items
  // read whole before it stay. A count of more records than the rest of the file can hold is
  // damage found before any record is read. EFOpenError when the file cannot be opened or is
  // not a regular file. The file is closed in every case.
  void Open(const rtl::AnsiString& fileName);

  int Count() const { return static_cast<int>(FItems.size()); }
  // EListError outside 0 .. Count() - 1.
  TRDAFileItem& Items(int index);
  // The first item of that name, the letters A-Z taken equal to a-z and every other byte
  // (Cyrillic letters too) compared as it is; null when there is none.
  TRDAFileItem* FindItem(std::string_view name);
  void Clear() { FItems.clear(); }

 private:
  std::vector<std::unique_ptr<TRDAFileItem>> FItems;
};

}  // namespace packed
