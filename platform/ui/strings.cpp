/*
 * Builds the list operations of a control's lines on a few primitives (GetCount, Get, Put,
 * GetObject, PutObject, InsertObject, Delete, Clear), so every change goes through the control.
 * Text is handled as lines, each ended by CR LF, and a bad index throws rtl::EListError that names
 * it.
 */
#include "strings.h"

#include "rtl/convert.h"
#include "rtl/errors.h"

namespace ui {

namespace {

[[noreturn]] void IndexError(int index) {
  throw rtl::EListError("List index out of bounds (" + rtl::IntToStr(index) + ")");
}

}  // namespace

void TStrings::CheckIndex(int index) const {
  if (index < 0 || index >= GetCount()) IndexError(index);
}

// An insert may also go at GetCount(), which appends.
void TStrings::CheckInsertIndex(int index) const {
  if (index < 0 || index > GetCount()) IndexError(index);
}

int TStrings::AddObject(const rtl::AnsiString& text, int object) {
  int index = GetCount();
  InsertObject(index, text, object);
  return index;
}

void TStrings::Move(int from, int to) {
  if (from == to) return;
  rtl::AnsiString text = Get(from);
  int object = GetObject(from);
  CheckIndex(to);
  Delete(from);
  InsertObject(to, text, object);
}

void TStrings::Exchange(int a, int b) {
  // Both lines and objects are read before any write, so the second pair of writes still sees the
  // original first line.
  rtl::AnsiString textA = Get(a), textB = Get(b);
  int objectA = GetObject(a), objectB = GetObject(b);
  Put(a, textB);
  PutObject(a, objectB);
  Put(b, textA);
  PutObject(b, objectA);
}

// Compares without regard to case and gives the first match, or -1.
int TStrings::IndexOf(const rtl::AnsiString& text) const {
  for (int i = 0, n = GetCount(); i < n; ++i)
    if (rtl::SameText(Get(i), text)) return i;
  return -1;
}

rtl::AnsiString TStrings::GetText() const {
  rtl::AnsiString text;
  // The last line is ended too; an empty list gives empty text.
  for (int i = 0, n = GetCount(); i < n; ++i) text += Get(i) + "\r\n";
  return text;
}

void TStrings::SetText(const rtl::AnsiString& text) {
  rtl::TStringList lines;
  lines.SetText(text);
  // Assign clears first, so the parsed lines replace the old ones, along with their objects.
  Assign(lines);
}

void TStrings::Assign(const rtl::TStringList& lines) {
  Clear();
  for (int i = 0; i < lines.Count(); ++i) AddObject(lines[i], lines.Objects(i));
}

}  // namespace ui
