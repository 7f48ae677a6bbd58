// The personal-data window: the taker's name and group, the way to the instruction, and the
// start of the run.
#pragma once

#include "rtl/text.h"
#include "ui/extctrls.h"
#include "ui/forms.h"
#include "ui/stdctrls.h"

namespace formats {
class TCryptMemIniFile;
}

namespace shell {

class ShellProgram;

class TForm2 : public ui::TForm {
 public:
  explicit TForm2(ShellProgram& program);

  ui::TPanel* TopPanel;
  ui::TLabel* TopLabel;
  ui::TGroupBox* GroupBox1;
  ui::TLabel* pole1;  // the name field's caption
  ui::TLabel* pole2;  // the group field's caption
  ui::TEdit* fio;
  ui::TEdit* group;
  ui::TButton* Button2;      // "Выйти"
  ui::TButton* Button1;      // "Начать тестирование"
  ui::TButton* Button3;      // "Инструкция", in Button1's place
  ui::TButton* AboutButton;  // "?", the about box: the packed shell only

  // The taker's name as the start of the run left it (trimmed).
  rtl::AnsiString TakerName() const { return fio->Text; }

  // The opened test's captions of the two fields ("Fio", "Group"; empty keeps a caption), and
  // the fields laid out to them.
  void SetFieldCaptions(const rtl::AnsiString& fio, const rtl::AnsiString& group);
  // The layout of the two rows once their captions are set, the group row first: an edit whose
  // label reaches it (label width > edit left - 11) moves to left = label width + 15,
  // width = width - label width + 50; then both edits take the left edge and the width of the
  // one further right.
  static void LayOutPersonalDataEdits(ui::TLabel& pole1, ui::TEdit& fio, ui::TLabel& pole2,
                                      ui::TEdit& group);
  // "Начать тестирование" once the instruction has been read, "Инструкция" in its place until
  // then.
  void AllowStart(bool instructionRead);
  // The packed shell's window, transparent until now, made opaque and shown.
  void Reveal();

  void FormClose(ui::TCloseAction& action);
  void FormActivate();
  void fioKeyPress(char& key);
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void AboutButtonClick();

 private:
  // False, after the warning that names the field by its caption, when the field is empty.
  bool FieldFilled(const ui::TEdit& field, const ui::TLabel& caption);
  // The start of the run after the checks; throws where a step fails.
  void StartRun();
  void ReadRunSettings(const formats::TCryptMemIniFile& test);
  void ApplyTestFont();
  void WriteReportHeader();

  ShellProgram& program_;
};

}  // namespace shell
