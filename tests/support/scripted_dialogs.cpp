/*
 * Implements the scripted dialog service, where every dialog takes its outcome from the front of a
 * FIFO queue, one entry per call. Each box is appended to boxes_, and while a queued action runs,
 * the box's index stays in open_. During that time, CloseBoxesOf can mark the box closed
 * unanswered. An empty queue gives No for a question, cancel for a save dialog or folder picker,
 * and mrCancel for a modal form.
 */
#include "scripted_dialogs.h"

#include <memory>
#include <utility>

#include "ui/application.h"
#include "ui/forms.h"

namespace ui::testing {

namespace {

// An empty queue and a queued nullopt both give an empty optional, and callers treat both as
// cancelled.
template <class T>
std::optional<T> Pop(std::deque<std::optional<T>>& queue) {
  if (queue.empty()) return {};
  std::optional<T> next = std::move(queue.front());
  queue.pop_front();
  return next;
}

}  // namespace

BoxAnswer ScriptedDialogs::MessageBox(const TForm* owner, const rtl::AnsiString& text,
                                      const rtl::AnsiString& caption, BoxKind kind) {
  const bool answered = ShowBox({owner, caption, text, kind, false});
  // Boxes that are not questions give Ok and take no scripted answer.
  if (kind != BoxKind::Question) return BoxAnswer::Ok;
  // A question closed while open gives No and leaves its scripted answer for the next question.
  if (!answered || answers_.empty()) return BoxAnswer::No;
  BoxAnswer answer = answers_.front();
  answers_.pop_front();
  return answer;
}

void ScriptedDialogs::MessageDlg(const rtl::AnsiString& text, BoxKind kind) {
  ShowBox({nullptr, MessageDlgCaption(kind), text, kind, true});
}

bool ScriptedDialogs::ShowBox(RecordedBox box) {
  const std::size_t index = boxes_.size();
  boxes_.push_back(std::move(box));
  // With no action queued, the box is only recorded, it never enters open_, and it counts as
  // answered.
  if (boxActions_.empty()) return true;
  auto action = std::move(boxActions_.front());
  boxActions_.pop_front();
  open_.push_back(index);
  // Boxes opened inside the action get later indices, and the box's own index is removed by value
  // once the action returns.
  action();
  std::erase(open_, index);
  return !boxes_[index].closedUnanswered;
}

void ScriptedDialogs::CloseBoxesOf(const TForm& owner) {
  std::erase_if(open_, [&](std::size_t index) {
    if (boxes_[index].owner != &owner) return false;
    boxes_[index].closedUnanswered = true;
    return true;
  });
}

std::optional<SaveDialogResult> ScriptedDialogs::SaveDialog(const SaveDialogRequest& request) {
  saveRequests_.push_back(request);
  return Pop(saves_);
}

std::optional<rtl::AnsiString> ScriptedDialogs::PickFolder(const TForm*, const rtl::AnsiString&) {
  return Pop(folders_);
}

void ScriptedDialogs::ModalFormShown(TForm& form) {
  modalForms_.push_back(&form);
  if (modalActions_.empty()) {
    form.ModalResult = mrCancel;
    return;
  }
  auto action = std::move(modalActions_.front());
  modalActions_.pop_front();
  action(form);
}

// The application takes ownership of the service, so the returned reference stays valid only while
// the application keeps it.
ScriptedDialogs& InstallScriptedDialogs() {
  auto service = std::make_unique<ScriptedDialogs>();
  ScriptedDialogs& installed = *service;
  Application->SetDialogs(std::move(service));
  return installed;
}

}  // namespace ui::testing
