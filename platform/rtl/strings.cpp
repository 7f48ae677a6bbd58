#include "rtl/strings.h"

#include "rtl/convert.h"
#include "rtl/errors.h"

namespace rtl {

namespace {

[[noreturn]] void IndexError(int index) {
  throw EListError("List index out of bounds (" + IntToStr(index) + ")");
}

}  // namespace

void TStrings::CheckIndex(int index) const {
  if (index < 0 || index >= GetCount()) IndexError(index);
}

void TStrings::CheckInsertIndex(int index) const {
  if (index < 0 || index > GetCount()) IndexError(index);
}

int TStrings::AddObject(const AnsiString& text, int object) {
  const int index = GetCount();
  InsertObject(index, text, object);
  return index;
}

void TStrings::Move(int from, int to) {
  if (from == to) return;
  const AnsiString text = Get(from);
  const int object = GetObject(from);
  CheckIndex(to);
  Delete(from);
  InsertObject(to, text, object);
}

void TStrings::Exchange(int a, int b) {
  const AnsiString textA = Get(a), textB = Get(b);
  const int objectA = GetObject(a), objectB = GetObject(b);
  Put(a, textB);
  PutObject(a, objectB);
  Put(b, textA);
  PutObject(b, objectA);
}

int TStrings::IndexOf(std::string_view text) const {
  for (int i = 0, n = GetCount(); i < n; ++i)
    if (SameText(Get(i), text)) return i;
  return -1;
}

AnsiString TStrings::GetText() const {
  AnsiString text;
  for (int i = 0, n = GetCount(); i < n; ++i) text += Get(i) + "\r\n";
  return text;
}

void TStrings::SetText(std::string_view text) {
  Clear();
  text = text.substr(0, text.find('\0'));
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    Add(AnsiString(text.substr(start, end - start)));
    start = end + 1;
    if (end < text.size() && text[end] == '\r' && start < text.size() && text[start] == '\n')
      ++start;
  }
}

void TStrings::Assign(const TStrings& lines) {
  if (&lines == this) return;
  Clear();
  for (int i = 0, n = lines.GetCount(); i < n; ++i) AddObject(lines.Get(i), lines.GetObject(i));
}

}  // namespace rtl
