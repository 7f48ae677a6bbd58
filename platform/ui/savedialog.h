// The save dialog as a component of its form: set the filter, the default extension and a
// proposed name, then Execute asks the dialog service. Replacing an existing file is never
// questioned.
#pragma once

#include "controls.h"
#include "dialogs.h"

namespace ui {

class TForm;

class TSaveDialog : public TComponent {
 public:
  // owner: the form the dialog belongs to.
  explicit TSaveDialog(const TForm* owner = nullptr) : owner_(owner) {}

  rtl::AnsiString Filter;      // "description|pattern|description|pattern"
  int FilterIndex = 1;         // 1-based; after Execute, the filter the user chose
  rtl::AnsiString DefaultExt;  // without the dot; added to a chosen name without extension
  rtl::AnsiString FileName;    // proposed; after Execute, the chosen name
  rtl::AnsiString Title;

  // False when cancelled; FileName and FilterIndex then keep their values.
  bool Execute();

 private:
  const TForm* owner_;
};

}  // namespace ui
