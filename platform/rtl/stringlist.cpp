/*
 * Gives TStringList its storage: a vector of text-and-object items. Every index is checked through
 * TStrings before use, so a bad index throws EListError instead of touching the vector. Saving and
 * loading handle the whole text at once.
 */
#include "stringlist.h"

#include <algorithm>

#include "rtl/convert.h"
#include "rtl/files.h"

namespace rtl {

TStringList::Item& TStringList::At(int i) {
  CheckIndex(i);
  return items_[static_cast<std::size_t>(i)];
}

const TStringList::Item& TStringList::At(int i) const {
  CheckIndex(i);
  return items_[static_cast<std::size_t>(i)];
}

void TStringList::InsertObject(int index, const AnsiString& text, int object) {
  CheckInsertIndex(index);
  // Inserting at Count() appends, which is how AddObject adds a line.
  items_.insert(items_.begin() + index, {text, object});
}

void TStringList::Delete(int index) {
  CheckIndex(index);
  items_.erase(items_.begin() + index);
}

void TStringList::SaveToFile(const AnsiString& fileName) const { ReplaceFile(fileName, Text()); }

void TStringList::LoadFromFile(const AnsiString& fileName) { SetText(ReadWholeFile(fileName)); }

void TStringList::Sort() {
  std::stable_sort(items_.begin(), items_.end(),
                   [](const Item& a, const Item& b) { return CollateRussian(a.text, b.text) < 0; });
}

}  // namespace rtl
