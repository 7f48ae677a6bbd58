// The personal-data window: the taker's name and group, the way to the instruction, and the
// start of the run. It also holds the client of the live result messages.
#pragma once

#include "net/tcp_client.h"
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
  ui::TButton* Button2;  // "Выйти"
  ui::TButton* Button1;  // "Начать тестирование"
  ui::TButton* Button3;  // "Инструкция", in Button1's place

  // Where the live result messages go: set from "settings.ini" when a test is opened.
  net::TTcpClient client;

  // The test's font for the texts of the run; each keeps its value when a test lacks the key.
  rtl::AnsiString TextFontName;
  int TextFontSize = 0;
  bool TextBold = false;
  bool TextItalic = false;
  bool TextUnderline = false;
  rtl::AnsiString ReportFormat;  // "Format"
  int TestSecondsLeft = 0;       // the whole test's countdown

  // The taker's name as the start of the run left it (trimmed).
  rtl::AnsiString TakerName() const { return fio->Text; }

  void FormClose(ui::TCloseAction& action);
  void FormActivate();
  void fioKeyPress(char& key);
  void Button1Click();
  void Button2Click();
  void Button3Click();

 private:
  // False, after the warning, when the field is empty once trimmed.
  bool FieldFilled(ui::TEdit& field, const ui::TLabel& caption);
  // The start of the run after the checks; throws where a step fails.
  void StartRun();
  void ReadRunSettings(const formats::TCryptMemIniFile& test);
  void ApplyTestFont();
  void StartCountdowns(const formats::TCryptMemIniFile& test);
  void WriteReportHeader();
  void LayOutBottomBar();

  ShellProgram& program_;
  // Settings used during the start only.
  struct StartSettings {
    rtl::AnsiString Random, Nazad, GeneralTime, Protocol, Time;
    int KolvoType = 0;
  } start_;
};

}  // namespace shell
