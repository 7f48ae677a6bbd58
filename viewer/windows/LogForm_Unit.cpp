/*
 * Builds the protocol view: a read-only memo filling the window above a bottom panel with the save
 * and close buttons, plus a save dialog for text files. ShowProtocol reads the whole file into a
 * string list first and only then fills the memo and shows the window modally, so a failed read
 * leaves the window hidden and its previous text untouched. Saving writes the memo's text under
 * the name chosen in the dialog and confirms with a message box captioned with the viewer's title.
 */
#include "LogForm_Unit.h"

#include <exception>
#include "protocols/protocol_folder.h"

#include "rtl/errors.h"
#include "rtl/files.h"
#include "viewer_program.h"

namespace viewer {

TLogForm::TLogForm(ViewerProgram& program) : program_(program) {
  Caption = "Просмотр протокола тестирования"_a;
  Position = ui::poMainFormCenter;
  Constraints->MinWidth = 521;
  Constraints->MinHeight = 375;
  SetBounds(0, 0, 640, 480);

  InsPanel = Add<ui::TPanel>();
  InsPanel->Height = 41;
  InsPanel->Align = ui::alBottom;
  InsPanel->BevelOuter = ui::bvNone;
  save_btn = InsPanel->Add<ui::TButton>();
  save_btn->Caption = "Сохранить"_a;
  // Both buttons are placed from the panel's right edge, 192 and 96 pixels in, and anchored right
  // so they follow that edge when the window is resized.
  save_btn->SetBounds(InsPanel->Width - 192, 8, 88, 26);
  save_btn->Anchors = ui::akTop | ui::akRight;
  close_btn = InsPanel->Add<ui::TButton>();
  close_btn->Caption = "Закрыть"_a;
  close_btn->SetBounds(InsPanel->Width - 96, 8, 88, 26);
  close_btn->Anchors = ui::akTop | ui::akRight;

  Log_List = Add<ui::TMemo>();
  Log_List->Align = ui::alClient;
  Log_List->ReadOnly = true;
  Log_List->ScrollBars = ui::ssVertical;

  save = Add<ui::TSaveDialog>(this);
  save->Filter = "TXT Files (*.txt)|*.txt";
  save->DefaultExt = "txt";

  save_btn->OnClick = [this] { save_btnClick(); };
  close_btn->OnClick = [this] { close_btnClick(); };
}

void TLogForm::ShowProtocol(const rtl::DiskPath& path) {
  rtl::TStringList lines;
  try {
    LoadProtocolFile(path, lines);
  } catch (const std::exception&) {
    return;
  }
  Log_List->Text = lines.Text();
  ShowModal();
}

// A file that cannot be written escapes to the default error box.
void TLogForm::save_btnClick() {
  // An empty memo is never saved and opens no dialog.
  if (Log_List->Text().empty()) return;
  // A cancelled dialog or an empty name ends here without writing anything.
  if (!save->Execute() || save->FileName.empty()) return;
  rtl::ReplaceFile(save->FileName, Log_List->Lines->Text());
  program_.Application.Dialogs().MessageBox(this, "Успешно сохранено!"_a, ViewerTitle(),
                                            ui::BoxKind::Information);
}

void TLogForm::close_btnClick() { Close(); }

}  // namespace viewer
