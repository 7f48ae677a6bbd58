#include "windows/Unit2.h"

#include "formats/crypt_mem_ini_file.h"
#include "formats/live_result_message.h"
#include "formats/test_file_model.h"
#include "program/shell_program.h"
#include "rtl/convert.h"
#include "rtl/errors.h"
#include "run/live_result_sender.h"
#include "run/question_selection.h"
#include "ui/application.h"
#include "windows/Unit1.h"
#include "windows/Unit12.h"
#include "windows/Unit13.h"
#include "windows/Unit15.h"
#include "windows/Unit3.h"
#include "windows/Unit4.h"

namespace shell {

namespace key = formats::testfile;
using formats::TCryptMemIniFile;
using rtl::AnsiString;

namespace {

constexpr int kBarGap = 3;

// "name@" and the mail host after its first "." (all of it without one).
AnsiString SenderAddressOf(const AnsiString& name, const AnsiString& smtp) {
  const auto dot = smtp.find('.');
  return name + "@" + (dot == AnsiString::npos ? smtp : smtp.substr(dot + 1));
}

}  // namespace

TForm2::TForm2(ShellProgram& program) : program_(program) {
  Caption = "Ввод персональных данных"_a;
  BorderStyle = ui::bsSingle;
  BorderIcons = ui::biSystemMenu;
  Position = ui::poScreenCenter;
  SetBounds(0, 0, 420, 210);

  TopPanel = Add<ui::TPanel>();
  TopPanel->Height = 50;
  TopPanel->Align = ui::alTop;
  TopPanel->Color = ui::clWhite;
  TopLabel = TopPanel->Add<ui::TLabel>();
  TopLabel->AutoSize = false;
  TopLabel->WordWrap = true;
  TopLabel->SetBounds(12, 8, 396, 34);
  TopLabel->Caption =
      "Укажите ваши персональные данные и нажмите кнопку \"Начать тестирование\"."_a;

  GroupBox1 = Add<ui::TGroupBox>();
  GroupBox1->SetBounds(8, 56, 404, 96);
  pole1 = GroupBox1->Add<ui::TLabel>();
  pole1->Caption = "Ф.И.О"_a;
  pole1->Font->Style = ui::fsBold;
  pole1->SetBounds(12, 28, 0, 16);
  fio = GroupBox1->Add<ui::TEdit>();
  fio->SetBounds(72, 24, 318, 21);
  pole2 = GroupBox1->Add<ui::TLabel>();
  pole2->Caption = "Группа"_a;
  pole2->Font->Style = ui::fsBold;
  pole2->SetBounds(12, 60, 0, 16);
  group = GroupBox1->Add<ui::TEdit>();
  group->SetBounds(72, 56, 318, 21);

  Button2 = Add<ui::TButton>();
  Button2->Caption = "Выйти"_a;
  Button2->SetBounds(8, 166, 100, 29);
  Button1 = Add<ui::TButton>();
  Button1->Caption = "Начать тестирование"_a;
  Button1->SetBounds(252, 166, 160, 29);
  Button1->Default = true;
  Button3 = Add<ui::TButton>();
  Button3->Caption = "Инструкция"_a;
  Button3->SetBounds(252, 166, 160, 29);
  Button3->Hide();

  OnClose = [this](ui::TCloseAction& action) { FormClose(action); };
  OnActivate = [this] { FormActivate(); };
  fio->OnKeyPress = [this](char& key) { fioKeyPress(key); };
  Button1->OnClick = [this] { Button1Click(); };
  Button2->OnClick = [this] { Button2Click(); };
  Button3->OnClick = [this] { Button3Click(); };
}

void TForm2::FormClose(ui::TCloseAction& action) { action = ui::caNone; }

void TForm2::FormActivate() { HideTaskbarButton(); }

// Typed digits only; pasted text is taken as it is.
void TForm2::fioKeyPress(char& key) {
  if (key >= '0' && key <= '9') key = 0;
}

void TForm2::Button2Click() { program_.Form3->ConfirmExit(*this); }

void TForm2::Button3Click() { program_.Form12->ShowModal(); }

bool TForm2::FieldFilled(ui::TEdit& field, const ui::TLabel& caption) {
  field.Text = rtl::Trim(field.Text());
  if (!field.Text().empty()) return true;
  ui::Application->Dialogs().MessageBox(
      this, "Внимание! Вы не заполнили поле \""_a + caption.Caption() + "\"!", ShellTitle(),
      ui::BoxKind::Warning);
  return false;
}

void TForm2::Button1Click() {
  if (!FieldFilled(*fio, *pole1) || !FieldFilled(*group, *pole2)) return;
  // A step that fails ends the start where it is; the window stays for another try.
  rtl::DropErrors([&] { StartRun(); });
}

void TForm2::StartRun() {
  TForm3& run = *program_.Form3;
  TForm4& protocol = *program_.Form4;
  run.PsySum = 0;

  TCryptMemIniFile test;
  program_.TestSource->Load(test);
  ReadRunSettings(test);

  if (run.TypeTest == key::kLiveTest) {
    run::SendLiveResultMessage(client, formats::live::NewTakerMessage(TakerName()));
    run::SendLiveResultMessage(client, formats::live::TestNameMessage(program_.Form1->TestName));
  }
  if (protocol.WrongLinesColored) protocol.Report->Style = ui::lbOwnerDrawFixed;

  const auto q = key::kQuestions;
  protocol.WrongLineColorText =
      test.ReadString(q, key::kColorProtocol, protocol.WrongLineColorText);
  protocol.AutoSaveFolder = test.ReadString(q, key::kAutoSavePath, protocol.AutoSaveFolder);
  TextFontSize = test.ReadInteger(q, key::kFontSize, TextFontSize);
  start_.Nazad = test.ReadString(q, key::kNazad, "");
  TextBold = test.ReadBool(q, key::kBold, TextBold);
  TextItalic = test.ReadBool(q, key::kItalic, TextItalic);
  TextUnderline = test.ReadBool(q, key::kUnderLine, TextUnderline);

  ApplyTestFont();
  if (start_.Nazad == key::kYes) run.Back->Show();

  key::RemoveFirstOfEach(run.voprosy, key::kReservedSections);

  start_.GeneralTime = test.ReadString(q, key::kGeneralTime, "");
  start_.Protocol = test.ReadString(q, key::kProtocol, "");
  start_.Time = test.ReadString(q, key::kTime, "");
  run.ExitPassword = test.ReadString(q, key::kParol, run.ExitPassword);
  run.Kolvo = test.ReadString(q, key::kKolvo, run.Kolvo);
  run.TestVersion = test.ReadString(key::kVersion, key::kVersion, run.TestVersion);

  run::SelectQuestions(*program_.TestSource,
                       {.Random = start_.Random, .KolvoType = start_.KolvoType, .Kolvo = run.Kolvo},
                       run.voprosy, run.themelist, run.TBalls, run.NewTestList);
  run.CurIndex = run.voprosy.Count() > 0 ? 0 : -1;

  if (program_.Form1->HtmlMode == 1) {
    run.vopros->Hide();
    run.VoprosHTML->Show();
  }
  run.FillQuestion(test, false, true);

  if (start_.Protocol == key::kDa) protocol.AnswerReviewOn = true;
  StartCountdowns(test);
  WriteReportHeader();

  rtl::DropErrors([&] { run.ShowQuestionMedia(); });
  run.PercentTotal = 0;
  run.RightPicks = 0;
  run.WrongPicks = 0;

  Hide();
  run.Caption = "Quivora - ["_a + program_.Form1->TestName + "]";
  run.Varianty->ItemIndex = 0;
  LayOutBottomBar();
  run.Show();
  if (formats::testfile::AnswerTypeOf(run.AnswerType) == key::AnswerType::Typed)
    run.otvet->SetFocus();
  else
    run.Varianty->SetFocus();
}

// The settings read before the question list is built, in the order the start reads them.
void TForm2::ReadRunSettings(const TCryptMemIniFile& test) {
  TForm3& run = *program_.Form3;
  const auto q = key::kQuestions;
  run.SendOn = test.ReadBool(q, key::kSendOn, run.SendOn);
  run.Smtp = test.ReadString(q, key::kSmtp, run.Smtp);
  run.MailPort = test.ReadString(q, key::kPort, run.MailPort);
  run.MailName = test.ReadString(q, key::kName, run.MailName);
  run.MailPassword = test.ReadString(q, key::kPassEmail, run.MailPassword);
  run.MailTo = test.ReadString(q, key::kToAdd, run.MailTo);
  run.SenderAddress = SenderAddressOf(run.MailName, run.Smtp);
  run.TypeTest = test.ReadString(q, key::kTypeTest, run.TypeTest);
  run.ShowRightWrong = test.ReadBool(q, key::kOn, run.ShowRightWrong);

  test.ReadSections(run.voprosy);

  start_.Random = test.ReadString(q, key::kRandom, "");
  ReportFormat = test.ReadString(q, key::kFormat, ReportFormat);
  start_.KolvoType = test.ReadInteger(q, key::kKolvoType, 0);
  program_.TextColor = test.ReadInteger(q, key::kColor, program_.TextColor);
  TextFontName = test.ReadString(q, key::kFont, TextFontName);
  TForm4& protocol = *program_.Form4;
  protocol.WrongLinesColored = test.ReadBool(q, key::kSvet, protocol.WrongLinesColored);
}

// Without a font name no font changes, the styles included.
void TForm2::ApplyTestFont() {
  if (TextFontName.empty()) return;
  std::vector<ui::TControl*> controls = program_.Form3->TestFontControls();
  for (ui::TControl* control : program_.Form4->TestFontControls()) controls.push_back(control);
  controls.push_back(program_.Form13->CheckListBox);
  controls.push_back(program_.Form15->Variant);
  for (ui::TControl* control : controls) {
    ui::TFont& font = *control->Font;
    font.Name = TextFontName;
    font.Color = program_.TextColor;
    font.Size = TextFontSize;
    ui::TFontStyles style = font.Style;
    if (TextBold) style |= ui::fsBold;
    if (TextItalic) style |= ui::fsItalic;
    if (TextUnderline) style |= ui::fsUnderline;
    font.Style = style;
  }
}

void TForm2::StartCountdowns(const TCryptMemIniFile& test) {
  TForm3& run = *program_.Form3;
  if (start_.GeneralTime == key::kDa && !start_.Time.empty() && rtl::StrToInt(start_.Time) > 0) {
    TestSecondsLeft = rtl::StrToInt(start_.Time) * 60;
    run.ttt->Show();
    run.Label3->Show();
    run.Timer->Enabled = true;
  }
  if (start_.GeneralTime == key::kNet) {
    // The first question's own time, else the test's; without a limit here no question of the
    // run is timed.
    const AnsiString time = test.ReadString(run.voprosy[0], key::kTime, start_.Time);
    if (!time.empty() && rtl::StrToInt(time) > 0) {
      run.QuestionSecondsLeft = rtl::StrToInt(time);
      run.ttt->Show();
      run.Label3->Show();
      run.Label3->Caption = TForm3::QuestionTimeCaption();
      run.Timerv->Enabled = true;
      run.QuestionTimerOn = true;
    }
  }
}

void TForm2::WriteReportHeader() {
  TForm4& protocol = *program_.Form4;
  const AnsiString header[] = {
      "Результаты тестирования по тесту: "_a + program_.Form1->TestName,
      "",
      pole1->Caption + " = " + fio->Text,
      pole2->Caption + " = " + group->Text,
      "",
  };
  // A start tried again writes a fresh header rather than a second one.
  protocol.Report->Clear();
  protocol.Hide_Report.Clear();
  for (const AnsiString& line : header) protocol.Report->Items->Add(line);
  for (const AnsiString& line : header) protocol.Hide_Report.Add(line);
}

void TForm2::LayOutBottomBar() {
  TForm3& run = *program_.Form3;
  run.Next->Left = run.BottomBar->Width - run.Next->Width - kBarGap;
  run.Back->Left = run.Next->Left - kBarGap - run.Back->Width;
  const int rightOfExit = run.Back->Visible() ? run.Back->Left : run.Next->Left;
  run.ExitButton->Left = rightOfExit - kBarGap - run.ExitButton->Width;
}

}  // namespace shell
