#include "AddForm_Unit.h"

#include <algorithm>

#include "MainForm_Unit.h"
#include "viewer_program.h"

namespace viewer {

namespace {

rtl::AnsiString FailureText(Completion failure) {
  switch (failure) {
    case Completion::NameTaken:
      return "Протокол с таким именем файла уже есть. Протокол не изменён."_a;
    case Completion::NotWritten:
      return "Не удалось записать протокол. Протокол не изменён."_a;
    default:
      return "Не удалось прочитать протокол. Протокол не изменён."_a;
  }
}

}  // namespace

TAddForm::TAddForm(ViewerProgram& program) : program_(program) {
  Caption = "Добавить данные"_a;
  BorderStyle = ui::bsSingle;
  BorderIcons = ui::biSystemMenu;
  Position = ui::poMainFormCenter;
  SetBounds(0, 0, kNarrowest, 118);

  fio_label = ui::AddLabel(*this, 12, 14, {});
  add_edit = Add<ui::TEdit>();
  add_btn = Add<ui::TButton>();
  add_btn->Caption = "Добавить"_a;
  close_btn = Add<ui::TButton>();
  close_btn->Caption = "Закрыть"_a;
  FitToName();

  OnActivate = [this] { FormActivate(); };
  add_edit->OnChange = [this] { add_editChange(); };
  add_edit->OnKeyDown = [this](int& key, ui::TShiftState shift) { add_editKeyDown(key, shift); };
  add_btn->OnClick = [this] { add_btnClick(); };
  close_btn->OnClick = [this] { close_btnClick(); };
}

void TAddForm::ShowFor(const rtl::AnsiString& name) {
  name_ = name;
  add_edit->Clear();
  fio_label->Caption = name_;
  FitToName();
  ShowModal();
}

// The window widens to show the whole name with the added text, and narrows back.
void TAddForm::FitToName() {
  const int width = std::max(kNarrowest, fio_label->Left + fio_label->Width + 12);
  ClientWidth = width;
  add_edit->SetBounds(12, 40, width - 24, 24);
  add_btn->SetBounds(width - 194, 80, 88, 26);
  close_btn->SetBounds(width - 100, 80, 88, 26);
}

void TAddForm::FormActivate() { add_edit->SetFocus(); }

// The text is added exactly as typed: no blank comes between.
void TAddForm::add_editChange() {
  fio_label->Caption = name_ + add_edit->Text();
  FitToName();
}

void TAddForm::add_editKeyDown(int& key, ui::TShiftState) {
  if (key == ui::VK_RETURN) add_btnClick();
}

// On a failure the protocol file, the row and this window stay as they were, and the user is
// told why.
void TAddForm::add_btnClick() {
  const rtl::AnsiString added = add_edit->Text;
  if (added.empty()) return;
  const Completion done = program_.MainForm->CompleteSelectedName(added);
  if (done == Completion::Done) {
    Close();
    return;
  }
  program_.Application.Dialogs().MessageBox(this, FailureText(done), ViewerTitle(),
                                            ui::BoxKind::Warning);
}

void TAddForm::close_btnClick() { Close(); }

}  // namespace viewer
