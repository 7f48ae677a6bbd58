// A list of Windows-1251 lines, each with an integer attached, in the shape the window code
// uses: list.Add(s), list[i], list.Objects(i), list.Count(), list.Text().
#pragma once

#include <string_view>
#include <vector>

#include "rtl/errors.h"
#include "rtl/text.h"

namespace rtl {

class TStringList {
 public:
  int Count() const { return static_cast<int>(items_.size()); }

  // Each returns the index of the new line.
  int Add(AnsiString s) { return AddObject(std::move(s), 0); }
  int AddObject(AnsiString s, int object);
  // index from 0 to Count(); otherwise EListError.
  void Insert(int index, AnsiString s);
  void Delete(int index);
  // Takes the line at from out and puts it back so that it ends up at index to.
  void Move(int from, int to);
  void Exchange(int a, int b);
  void Clear() { items_.clear(); }

  // The line i; EListError outside 0 .. Count() - 1.
  AnsiString& operator[](int i) { return At(i).text; }
  const AnsiString& operator[](int i) const { return At(i).text; }
  int& Objects(int i) { return At(i).object; }
  int Objects(int i) const { return At(i).object; }

  // The first line equal to s without regard to case (Windows-1251 rules), or -1.
  int IndexOf(std::string_view s) const;

  // Every line followed by CR LF.
  AnsiString Text() const;
  // Replaces the lines: CR LF, a lone CR and a lone LF each end a line, the text after the
  // last line end is one more line, and a NUL ends the text. Objects become 0.
  void SetText(std::string_view text);

  // The file name is Windows-1251. Saving replaces the file atomically (EFOpenError or
  // EWriteError, the old file kept); loading throws EFOpenError or EReadError.
  void SaveToFile(const AnsiString& fileName) const;
  void LoadFromFile(const AnsiString& fileName);

  // Russian collation (CollateRussian); lines that compare equal keep their order.
  void Sort();

 private:
  struct Item {
    AnsiString text;
    int object = 0;
  };
  Item& At(int i);
  const Item& At(int i) const;
  void CheckIndex(int i, int count) const;

  std::vector<Item> items_;
};

}  // namespace rtl
