/*
 * Builds the shared line-list operations on the primitives a subclass supplies, so each one works
 * for any kind of list. Index checks raise EListError naming the bad index. SplitLines returns
 * views into the caller's text, which must outlive them.
 */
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
  // Reads the line before checking to, so a bad from throws from Get first. to is checked against
  // the count before the deletion, which keeps it valid for the insert: in A, B, C, Move(0, 2)
  // deletes A, leaving B, C, and inserts it at 2, giving B, C, A.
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
  std::vector<std::string_view> lines;
  SplitLines(text, lines);
  for (std::string_view line : lines) Add(AnsiString(line));
}

void TStrings::Assign(const TStrings& lines) {
  if (&lines == this) return;
  Clear();
  for (int i = 0, n = lines.GetCount(); i < n; ++i) AddObject(lines.Get(i), lines.GetObject(i));
}

void SplitLines(std::string_view text, std::vector<std::string_view>& lines) {
  lines.clear();
  // Drops everything from the first NUL on. A line end right at the text's end starts no further
  // line, so a LF LF b gives a, an empty line and b, while a LF gives only a.
  text = text.substr(0, text.find('\0'));
  const char* const end = text.data() + text.size();
  const char* start = text.data();
  while (start < end) {
    const char* stop = start;
    while (stop < end && *stop != '\r' && *stop != '\n') ++stop;
    lines.emplace_back(start, std::size_t(stop - start));
    start = stop + 1;
    if (stop < end && *stop == '\r' && start < end && *start == '\n') ++start;
  }
}

}  // namespace rtl
