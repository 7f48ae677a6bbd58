// The lines of a control (list box items, memo lines) as a list of texts, each with an
// integer object, as rtl::TStringList holds them. A control gives the few primitives; the rest
// is common. Items->Count, Items->Strings[i] and Items->Objects[i] read and assign.
#pragma once

#include "property.h"
#include "rtl/stringlist.h"
#include "rtl/text.h"

namespace ui {

class TStrings {
 public:
  TStrings() = default;
  TStrings(const TStrings&) = delete;
  TStrings& operator=(const TStrings&) = delete;
  virtual ~TStrings() = default;

  virtual int GetCount() const = 0;
  // Get, Put, GetObject, PutObject and Delete raise rtl::EListError for a bad index.
  virtual rtl::AnsiString Get(int index) const = 0;
  virtual void Put(int index, const rtl::AnsiString& text) = 0;
  virtual int GetObject(int index) const = 0;
  virtual void PutObject(int index, int object) = 0;
  // index may equal Count (append).
  virtual void InsertObject(int index, const rtl::AnsiString& text, int object) = 0;
  virtual void Delete(int index) = 0;
  virtual void Clear() = 0;

  void Insert(int index, const rtl::AnsiString& text) { InsertObject(index, text, 0); }
  int Add(const rtl::AnsiString& text) { return AddObject(text, 0); }
  int AddObject(const rtl::AnsiString& text, int object);
  void Move(int from, int to);
  void Exchange(int a, int b);
  // First line equal to text without regard to case, -1 when none.
  int IndexOf(const rtl::AnsiString& text) const;
  // Every line followed by CR LF; set: split at CR LF, CR or LF, a NUL ends the text.
  rtl::AnsiString GetText() const;
  void SetText(const rtl::AnsiString& text);
  // The lines and objects of a string list.
  void Assign(const rtl::TStringList& lines);

  Property<&TStrings::GetCount> Count{this};
  IndexedProperty<&TStrings::Get, &TStrings::Put> Strings{this};
  IndexedProperty<&TStrings::GetObject, &TStrings::PutObject> Objects{this};
  Property<&TStrings::GetText, &TStrings::SetText> Text{this};

 protected:
  void CheckIndex(int index) const;
  // For InsertObject: index may also equal Count.
  void CheckInsertIndex(int index) const;
};

}  // namespace ui
