// A list of Windows-1251 lines, each with an integer attached: what a string list in memory
// (TStringList) and the lines of a control (ui::TStrings) share, so that code over lines is
// written once for both. A kind of list gives the primitives; the rest is common.
//   lines.Count(), lines[i], lines.Objects(i), for (const AnsiString& line : lines)
#pragma once

#include <iterator>
#include <string_view>
#include <vector>

#include "rtl/text.h"

namespace rtl {

class TStrings {
 public:
  virtual ~TStrings() = default;

  virtual int GetCount() const = 0;
  // Get, Put, GetObject, PutObject and Delete raise EListError for a bad index.
  virtual AnsiString Get(int index) const = 0;
  virtual void Put(int index, const AnsiString& text) = 0;
  virtual int GetObject(int index) const = 0;
  virtual void PutObject(int index, int object) = 0;
  // index from 0 to Count(); otherwise EListError.
  virtual void InsertObject(int index, const AnsiString& text, int object) = 0;
  virtual void Delete(int index) = 0;
  virtual void Clear() = 0;

  int Count() const { return GetCount(); }
  AnsiString operator[](int index) const { return Get(index); }
  int Objects(int index) const { return GetObject(index); }

  // Each returns the index of the new line.
  int Add(const AnsiString& text) { return AddObject(text, 0); }
  int AddObject(const AnsiString& text, int object);
  void Insert(int index, const AnsiString& text) { InsertObject(index, text, 0); }
  // Takes the line at from out and puts it back so that it ends up at index to.
  void Move(int from, int to);
  void Exchange(int a, int b);
  // The first line equal to text without regard to case (Windows-1251 rules), or -1.
  int IndexOf(std::string_view text) const;
  // Every line followed by CR LF. A kind of list may give it in one pass over its text.
  virtual AnsiString GetText() const;
  // Replaces the lines: CR LF, a lone CR and a lone LF each end a line, the text after the
  // last line end is one more line, and a NUL ends the text. Objects become 0.
  void SetText(std::string_view text);
  // The lines and objects of another list.
  void Assign(const TStrings& lines);

  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = AnsiString;
    using difference_type = int;
    using pointer = void;
    using reference = AnsiString;
    const_iterator() = default;
    const_iterator(const TStrings* list, int index) : list_(list), index_(index) {}
    AnsiString operator*() const { return list_->Get(index_); }
    const_iterator& operator++() {
      ++index_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++index_;
      return before;
    }
    bool operator==(const const_iterator& other) const { return index_ == other.index_; }

   private:
    const TStrings* list_ = nullptr;
    int index_ = 0;
  };
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, GetCount()}; }

 protected:
  TStrings() = default;
  TStrings(const TStrings&) = default;
  TStrings& operator=(const TStrings&) = default;
  void CheckIndex(int index) const;
  // For InsertObject: index may also equal Count.
  void CheckInsertIndex(int index) const;
};

// The lines of text as a string list's SetText splits it, as views into text (nothing copied):
// CR LF, a lone CR and a lone LF each end a line, the text after the last line end is one
// more line, and a NUL ends the text. Replaces what lines held.
void SplitLines(std::string_view text, std::vector<std::string_view>& lines);

}  // namespace rtl
