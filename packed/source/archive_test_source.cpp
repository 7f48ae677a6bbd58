#include "source/archive_test_source.h"

#include <algorithm>

namespace packed {
namespace {

// The item a media name stands for: a file of a subfolder is packed under its path with "\"
// between the folders, and a question may name it with "/" as the test shell takes it.
rtl::AnsiString ItemName(rtl::AnsiString name) {
  std::replace(name.begin(), name.end(), '/', '\\');
  return name;
}

}  // namespace

void ArchiveTestSource::Load(formats::TCryptMemIniFile& store) const {
  store.LoadFromStream(archive_.Items(0).ItemStream());
}

std::optional<run::MediaItem> ArchiveTestSource::FindMedia(const rtl::AnsiString& name) const {
  TRDAFileItem* item = archive_.FindItem(ItemName(name));
  if (!item) return std::nullopt;
  auto copy = copies_.find(item);
  if (copy == copies_.end()) {
    rtl::AnsiString file = mediaFolder_.WriteCopy(item->Name(), item->ItemStream().Bytes());
    if (file.empty()) return std::nullopt;
    copy = copies_.emplace(item, std::move(file)).first;
  }
  return run::MediaItem{copy->second};
}

void ArchiveTestSource::DeleteMediaCopy(const rtl::AnsiString& name) const {
  TRDAFileItem* item = archive_.FindItem(ItemName(name));
  if (!item) return;
  mediaFolder_.DeleteCopy(item->Name());
  copies_.erase(item);
}

}  // namespace packed
