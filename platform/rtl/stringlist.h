// A list of Windows-1251 lines in memory, each with an integer attached, in the shape the
// window code uses: list.Add(s), list[i], list.Objects(i), list.Count(), list.Text().
#pragma once

#include <string_view>
#include <vector>

#include "rtl/errors.h"
#include "rtl/strings.h"
#include "rtl/text.h"

namespace rtl {

class TStringList : public TStrings {
 public:
  TStringList() = default;
  TStringList(const TStringList&) = default;
  TStringList& operator=(const TStringList&) = default;

  int GetCount() const override { return static_cast<int>(items_.size()); }
  AnsiString Get(int index) const override { return At(index).text; }
  void Put(int index, const AnsiString& text) override { At(index).text = text; }
  int GetObject(int index) const override { return At(index).object; }
  void PutObject(int index, int object) override { At(index).object = object; }
  void InsertObject(int index, const AnsiString& text, int object) override;
  void Delete(int index) override;
  void Clear() override { items_.clear(); }

  // The line i; EListError outside 0 .. Count() - 1.
  AnsiString& operator[](int i) { return At(i).text; }
  const AnsiString& operator[](int i) const { return At(i).text; }
  int& Objects(int i) { return At(i).object; }
  int Objects(int i) const { return At(i).object; }

  AnsiString Text() const { return GetText(); }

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

  std::vector<Item> items_;
};

}  // namespace rtl
