#include "source/archive_test_source.h"

namespace packed {

void ArchiveTestSource::Load(formats::TCryptMemIniFile& store) const {
  store.LoadFromStream(archive_.Items(0).ItemStream());
}

std::optional<run::MediaItem> ArchiveTestSource::FindMedia(const rtl::AnsiString& name) const {
  TRDAFileItem* item = archive_.FindItem(name);
  if (!item) return std::nullopt;
  rtl::AnsiString file = mediaFolder_.WriteCopy(item->Name(), item->ItemStream().Bytes());
  if (file.empty()) return std::nullopt;
  return run::MediaItem{std::move(file)};
}

void ArchiveTestSource::DeleteMediaCopy(const rtl::AnsiString& name) const {
  if (TRDAFileItem* item = archive_.FindItem(name)) mediaFolder_.DeleteCopy(item->Name());
}

}  // namespace packed
