// The one way the programs ask the user something outside their own windows: message boxes,
// message dialogs, save dialogs and folder pickers. The application holds one service; the
// real one shows Qt dialogs, tests install a scripted one (testing/scripted_dialogs.h).
#pragma once

#include <memory>
#include <optional>

#include "rtl/text.h"

namespace ui {

class TForm;

enum class BoxKind { Warning, Information, Question, Error };
enum class BoxAnswer { Ok, Yes, No };

struct SaveDialogRequest {
  const TForm* owner = nullptr;
  rtl::AnsiString title;
  rtl::AnsiString fileName;    // proposed name
  rtl::AnsiString filter;      // "description|pattern|description|pattern"
  int filterIndex = 1;         // 1-based
  rtl::AnsiString defaultExt;  // added when the chosen name has no extension
};

struct SaveDialogResult {
  rtl::AnsiString fileName;
  int filterIndex = 1;  // the filter the user chose, 1-based
};

class DialogService {
 public:
  virtual ~DialogService() = default;

  // A message box: Question offers Yes and No, every other kind OK. The owner is the form the
  // box belongs to, or none.
  virtual BoxAnswer MessageBox(const TForm* owner, const rtl::AnsiString& text,
                               const rtl::AnsiString& caption, BoxKind kind) = 0;
  // A message dialog: one OK button, the dialog's own caption for its kind.
  virtual void MessageDlg(const rtl::AnsiString& text, BoxKind kind) = 0;
  // An existing name is taken without an overwrite question; none when cancelled.
  virtual std::optional<SaveDialogResult> SaveDialog(const SaveDialogRequest& request) = 0;
  // The chosen folder with one trailing separator; none when cancelled.
  virtual std::optional<rtl::AnsiString> PickFolder(const TForm* owner,
                                                    const rtl::AnsiString& title) = 0;
  // Called inside the nested loop of every modal form once it is shown; tests act there.
  virtual void ModalFormShown(TForm& form) { (void)form; }
  // Closes every box and dialog open over the form as if cancelled (a question answers No),
  // when the form is taken away under them.
  virtual void CloseBoxesOf(const TForm& owner) = 0;
};

// The captions of the message dialog.
rtl::AnsiString MessageDlgCaption(BoxKind kind);

// The service that shows Qt dialogs.
std::unique_ptr<DialogService> MakeQtDialogService();

}  // namespace ui
