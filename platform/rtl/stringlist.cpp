#include "stringlist.h"

#include <algorithm>

#include "rtl/convert.h"
#include "rtl/files.h"

namespace rtl {

void TStringList::CheckIndex(int i, int count) const {
  if (i < 0 || i >= count) throw EListError("List index out of bounds (" + IntToStr(i) + ")");
}

TStringList::Item& TStringList::At(int i) {
  CheckIndex(i, Count());
  return items_[static_cast<std::size_t>(i)];
}

const TStringList::Item& TStringList::At(int i) const {
  CheckIndex(i, Count());
  return items_[static_cast<std::size_t>(i)];
}

int TStringList::AddObject(AnsiString s, int object) {
  items_.push_back({std::move(s), object});
  return Count() - 1;
}

void TStringList::Insert(int index, AnsiString s) {
  CheckIndex(index, Count() + 1);
  items_.insert(items_.begin() + index, {std::move(s), 0});
}

void TStringList::Delete(int index) {
  CheckIndex(index, Count());
  items_.erase(items_.begin() + index);
}

void TStringList::Move(int from, int to) {
  if (from == to) return;
  CheckIndex(from, Count());
  CheckIndex(to, Count());
  Item moved = std::move(items_[static_cast<std::size_t>(from)]);
  items_.erase(items_.begin() + from);
  items_.insert(items_.begin() + to, std::move(moved));
}

void TStringList::Exchange(int a, int b) {
  CheckIndex(a, Count());
  CheckIndex(b, Count());
  std::swap(items_[static_cast<std::size_t>(a)], items_[static_cast<std::size_t>(b)]);
}

int TStringList::IndexOf(std::string_view s) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(items_[static_cast<std::size_t>(i)].text, s)) return i;
  return -1;
}

AnsiString TStringList::Text() const {
  AnsiString out;
  for (const Item& item : items_) {
    out += item.text;
    out += "\r\n";
  }
  return out;
}

void TStringList::SetText(std::string_view text) {
  items_.clear();
  text = text.substr(0, text.find('\0'));
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    items_.push_back({AnsiString(text.substr(start, end - start)), 0});
    start = end + 1;
    if (end < text.size() && text[end] == '\r' && start < text.size() && text[start] == '\n')
      ++start;
  }
}

void TStringList::SaveToFile(const AnsiString& fileName) const { ReplaceFile(fileName, Text()); }

void TStringList::LoadFromFile(const AnsiString& fileName) { SetText(ReadWholeFile(fileName)); }

void TStringList::Sort() {
  std::stable_sort(items_.begin(), items_.end(),
                   [](const Item& a, const Item& b) { return CollateRussian(a.text, b.text) < 0; });
}

}  // namespace rtl
