// The HTML view: a whole document written as text, shown without scripts or network. Pictures
// come only from the base folder (a test's media folder); links are not followed.
#pragma once

#include "controls.h"

namespace ui {

class TWebBrowser : public TControl {
 public:
  explicit TWebBrowser(TControl* parent);

  rtl::AnsiString GetBaseFolder() const;
  void SetBaseFolder(const rtl::AnsiString& folder);

  // Where the pictures of a document come from: a name without folders, found in this folder
  // (a unique match without regard to case when the exact name is missing). Empty: none.
  Property<&TWebBrowser::GetBaseFolder, &TWebBrowser::SetBaseFolder> BaseFolder{this};

  // Replaces the whole document; the text is always read as HTML, as a browser's document.
  void WriteDocument(const rtl::AnsiString& text);
  // What the document shows, as plain text.
  rtl::AnsiString DocumentText() const;

 private:
  class View;
  View* view_;
};

}  // namespace ui
