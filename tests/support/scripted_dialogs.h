// The dialog service of the window tests: every box is recorded, answers come from a script,
// and modal forms run the test's actions inside their nested loops.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "ui/dialogs.h"

namespace ui::testing {

struct RecordedBox {
  const TForm* owner = nullptr;  // none for message dialogs and the default error box
  rtl::AnsiString caption;
  rtl::AnsiString text;
  BoxKind kind = BoxKind::Information;
  bool messageDialog = false;
  bool closedUnanswered = false;  // closed by the program (CloseBoxesOf) while it was open
};

class ScriptedDialogs : public DialogService {
 public:
  // The answer of the next question box; a question without a scripted answer gets No.
  void AnswerNext(BoxAnswer answer) { answers_.push_back(answer); }
  // Runs inside the nested loop of the next modal form shown. A modal form without an action
  // is recorded and closed at once (ModalResult mrCancel), so no test waits for ever.
  void OnNextModal(std::function<void(TForm&)> action) {
    modalActions_.push_back(std::move(action));
  }
  // Runs while the next message box or message dialog is open, as events of its loop would.
  void OnNextBox(std::function<void()> action) { boxActions_.push_back(std::move(action)); }
  // The results of the next save dialog and folder picker; none means cancelled.
  void SaveNext(std::optional<SaveDialogResult> result) { saves_.push_back(std::move(result)); }
  void PickNext(std::optional<rtl::AnsiString> folder) { folders_.push_back(std::move(folder)); }

  const std::vector<RecordedBox>& Boxes() const { return boxes_; }
  // How many boxes are open now (inside their OnNextBox actions).
  std::size_t OpenBoxes() const { return open_.size(); }
  const std::vector<TForm*>& ModalForms() const { return modalForms_; }
  const std::vector<SaveDialogRequest>& SaveRequests() const { return saveRequests_; }

  BoxAnswer MessageBox(const TForm* owner, const rtl::AnsiString& text,
                       const rtl::AnsiString& caption, BoxKind kind) override;
  void MessageDlg(const rtl::AnsiString& text, BoxKind kind) override;
  std::optional<SaveDialogResult> SaveDialog(const SaveDialogRequest& request) override;
  std::optional<rtl::AnsiString> PickFolder(const TForm* owner,
                                            const rtl::AnsiString& title) override;
  void ModalFormShown(TForm& form) override;
  // A box open over the owner ends unanswered: a question gives No and takes no scripted answer.
  void CloseBoxesOf(const TForm& owner) override;

 private:
  // Records the box and runs its action while it is open; false when it was closed meanwhile.
  bool ShowBox(RecordedBox box);

  std::vector<RecordedBox> boxes_;
  std::vector<std::size_t> open_;  // indices into boxes_
  std::vector<TForm*> modalForms_;
  std::vector<SaveDialogRequest> saveRequests_;
  std::deque<BoxAnswer> answers_;
  std::deque<std::function<void(TForm&)>> modalActions_;
  std::deque<std::function<void()>> boxActions_;
  std::deque<std::optional<SaveDialogResult>> saves_;
  std::deque<std::optional<rtl::AnsiString>> folders_;
};

// Installs a fresh scripted service into the application and returns it.
ScriptedDialogs& InstallScriptedDialogs();

}  // namespace ui::testing
