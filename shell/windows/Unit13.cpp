/*
 * Builds the matching dialog and edits two parallel lists owned by the caller. Entry i of rows
 * names a left item, and entry i of answers holds the "#"-terminated right-hand items chosen for
 * it. ShowFor keeps pointers to both lists, ticks the earlier choices and shows the dialog
 * modally. OK stores the ticked items back: it replaces an existing row, appends a new row, or
 * refuses a new row that has no tick.
 */
#include "windows/Unit13.h"

#include <vector>

#include "rtl/errors.h"
#include "run/scoring.h"
#include "ui/application.h"
#include "windows/test_font.h"

namespace shell {

TForm13::TForm13() {
  Caption = "Выбор соответствий"_a;
  Position = ui::poMainFormCenter;
  Constraints->MinWidth = 523;
  Constraints->MinHeight = 311;
  SetBounds(0, 0, 523, 311);

  TopPanel = Add<ui::TPanel>();
  TopPanel->Height = 49;
  TopPanel->Align = ui::alTop;
  Label1 = TopPanel->Add<ui::TLabel>();
  Label1->Caption = "Укажите соответствия для варианта ответа:"_a;
  Label1->Left = 8;
  Label1->Top = 6;
  variant = TopPanel->Add<ui::TLabel>();
  variant->Font->Style = ui::fsBold;
  variant->Left = 8;
  variant->Top = 26;

  BottomPanel = Add<ui::TPanel>();
  BottomPanel->Height = 41;
  BottomPanel->Align = ui::alBottom;
  Button1 = BottomPanel->Add<ui::TButton>();
  Button1->Caption = "OK"_a;
  Button1->SetBounds(BottomPanel->Width - 78, 8, 75, 25);
  trueline = BottomPanel->Add<ui::TEdit>();
  trueline->SetBounds(8, 8, 100, 24);
  trueline->Hide();

  CheckListBox = Add<ui::TCheckListBox>();
  CheckListBox->Align = ui::alClient;

  Button1->OnClick = [this] { Button1Click(); };
}

void TForm13::ShowFor(const rtl::AnsiString& item, const rtl::TStringList& offered,
                      rtl::TStringList& rows, rtl::TStringList& answers) {
  // These pointers are used after ShowModal returns control to OK, so the caller's lists must
  // outlive the showing.
  rows_ = &rows;
  answers_ = &answers;
  CheckListBox->Items->Assign(offered);
  variant->Caption = item;
  // The row is found by the left item's exact text. -1 means the item has not been answered yet.
  const int row = rows.IndexOf(item);
  if (row >= 0) {
    // The earlier choices, read back as the lines of a text trimmed as a whole.
    rtl::TStringList chosen;
    // A stored "x#y#" is joined as "x\r\ny\r\n" and trimmed, giving the lines "x" and "y".
    chosen.SetText(rtl::Trim(rtl::Join(rtl::Split(answers[row], '#'), "\r\n")));
    // Only the offered items that match a stored line are ticked. Stored lines that are not
    // offered any more are ignored.
    for (int i = 0; i < CheckListBox->Items->Count; ++i)
      if (chosen.IndexOf(CheckListBox->Items->Get(i)) >= 0) CheckListBox->Checked[i] = true;
  }
  // The button is placed again against the panel's right edge, 3 pixels in, for the panel's
  // current width.
  Button1->Left = BottomPanel->Width - Button1->Width - 3;
  ShowModal();
}

void TForm13::Button1Click() {
  // Errors close the dialog with nothing stored; only a new row without a choice keeps it.
  bool close = true;
  rtl::DropErrors([&] {
    // Without lists from ShowFor nothing is stored and the dialog just closes.
    if (!rows_ || !answers_) return;
    // The row is looked up again by the caption, so a row added between two openings is found.
    const int row = rows_->IndexOf(variant->Caption());
    std::vector<rtl::AnsiString> checked;
    for (int i = 0; i < CheckListBox->Items->Count; ++i)
      if (CheckListBox->Checked[i]) checked.push_back(CheckListBox->Items->Get(i));
    const rtl::AnsiString answer = run::HashTerminated(checked);
    // The checked items are joined into one "#"-terminated text, the same form that ShowFor splits
    // on "#".
    if (row >= 0) {
      (*answers_)[row] = answer;  // an emptied row keeps its place
    } else if (checked.empty()) {
      ui::Application->Dialogs().MessageDlg("Вы не установили соответствия!"_a,
                                            ui::BoxKind::Warning);
      close = false;
    } else {
      rows_->Add(variant->Caption());
      answers_->Add(answer);
    }
  });
  if (close) Close();
}

void TForm13::ApplyTestFont(const run::TestFont& font, ui::TColor color) {
  ApplyTestFontTo({CheckListBox}, font, color);
}

}  // namespace shell
