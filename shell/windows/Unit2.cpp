/*
 * Builds the personal-data window and starts a test run from it. The start button trims and checks
 * both fields. StartRun then loads the test file, reads its settings into the program's shared run
 * state, selects the questions and prepares the protocol and testing windows in a fixed order,
 * then hides this window and shows the testing window. Two buttons share one place: the
 * instruction window's tick calls AllowStart, which shows either the start button or the
 * instruction button. Close requests are refused, so this window is left only through the exit
 * confirmation.
 */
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
#include "windows/Unit12.h"
#include "windows/Unit13.h"
#include "windows/Unit15.h"
#include "windows/Unit3.h"
#include "windows/Unit4.h"
#include "windows/Unit5.h"
#include "windows/Unit7.h"

namespace shell {

namespace key = formats::testfile;
using formats::TCryptMemIniFile;
using rtl::AnsiString;

namespace {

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
  Button3 = Add<ui::TButton>();
  Button3->Caption = "Инструкция"_a;
  Button3->SetBounds(252, 166, 160, 29);
  Button3->Hide();
  AboutButton = Add<ui::TButton>();
  AboutButton->Caption = "?";
  AboutButton->SetBounds(116, 166, 29, 29);
  // The "?" button exists only in the packed shell. The same flag makes the window fully
  // transparent until Reveal.
  AboutButton->Visible = program_.Packed();
  // The packed shell starts without its test list: its main window stays invisible until the
  // start-up reveals it, or shows the start password in its place.
  if (program_.Packed()) {
    AlphaBlend = true;
    AlphaBlendValue = 0;
  }

  OnClose = [this](ui::TCloseAction& action) { FormClose(action); };
  OnActivate = [this] { FormActivate(); };
  // The digit filter is attached only in the unpacked shell.
  if (!program_.Packed()) fio->OnKeyPress = [this](char& key) { fioKeyPress(key); };
  Button1->OnClick = [this] { Button1Click(); };
  Button2->OnClick = [this] { Button2Click(); };
  Button3->OnClick = [this] { Button3Click(); };
  AboutButton->OnClick = [this] { AboutButtonClick(); };
}

// Every close request is refused: caNone keeps the window open.
void TForm2::FormClose(ui::TCloseAction& action) { action = ui::caNone; }

void TForm2::FormActivate() { HideTaskbarButton(); }

// Typed digits only; pasted text is taken as it is.
void TForm2::fioKeyPress(char& key) {
  // A key value of 0 drops the keystroke.
  if (key >= '0' && key <= '9') key = 0;
}

void TForm2::Button2Click() { program_.Form3->ConfirmExit(*this); }

void TForm2::Button3Click() { program_.Form12->ShowModal(); }

void TForm2::AboutButtonClick() { program_.Form5->ShowModal(); }

// Opacity is restored before Show, so the window does not appear while still transparent.
void TForm2::Reveal() {
  AlphaBlendValue = 255;
  AlphaBlend = false;
  Show();
}

// Exactly one of the two buttons is visible, depending on the tick. Both sit at the same position.
void TForm2::AllowStart(bool instructionRead) {
  Button3->Visible = !instructionRead;
  Button1->Visible = instructionRead;
}

void TForm2::SetFieldCaptions(const AnsiString& fioCaption, const AnsiString& groupCaption) {
  // An empty caption keeps the current one, but the layout runs in either case.
  if (!fioCaption.empty()) pole1->Caption = fioCaption;
  if (!groupCaption.empty()) pole2->Caption = groupCaption;
  LayOutPersonalDataEdits(*pole1, *fio, *pole2, *group);
}

void TForm2::LayOutPersonalDataEdits(ui::TLabel& pole1, ui::TEdit& fio, ui::TLabel& pole2,
                                     ui::TEdit& group) {
  // Example: label width 80 and edit Left 72, width 318. Since 80 > 61, the edit moves to Left 95
  // with width 318 - 80 + 50 = 288. A label of width 60 is not past 61, so its edit stays where it
  // is.
  auto fit = [](ui::TLabel& label, ui::TEdit& edit) {
    const int labelWidth = label.Width;
    if (labelWidth > edit.Left - 11) {
      const int width = edit.Width;
      edit.Left = labelWidth + 15;
      edit.Width = width - labelWidth + 50;
    }
  };
  fit(pole2, group);
  fit(pole1, fio);
  // After fitting, the edit further right sets the shared left edge and width. With group at
  // 95/288 and fio at 72/318, fio becomes 95/288. On a tie, group leads.
  ui::TEdit& ahead = group.Left >= fio.Left ? group : fio;
  ui::TEdit& behind = &ahead == &group ? fio : group;
  const int left = ahead.Left, width = ahead.Width;
  behind.SetBounds(left, behind.Top, width, behind.Height);
}

bool TForm2::FieldFilled(const ui::TEdit& field, const ui::TLabel& caption) {
  // Text counts as filled when it is not empty. The callers trim it first, so blanks alone count
  // as empty.
  if (!field.Text().empty()) return true;
  ui::Application->Dialogs().MessageBox(
      this, "Внимание! Вы не заполнили поле \""_a + caption.Caption() + "\"!", ShellTitle(),
      ui::BoxKind::Warning);
  return false;
}

void TForm2::Button1Click() {
  // Both are trimmed before either is checked.
  fio->Text = rtl::Trim(fio->Text());
  group->Text = rtl::Trim(group->Text());
  // The name is checked before the group, so only one warning is shown, the first one that fails.
  if (!FieldFilled(*fio, *pole1) || !FieldFilled(*group, *pole2)) return;
  // A step that fails ends the start where it is; the window stays for another try.
  rtl::DropErrors([&] { StartRun(); });
}

void TForm2::StartRun() {
  run::RunState& run = program_.State;
  TForm3& testing = *program_.Form3;
  TForm4& protocol = *program_.Form4;
  // PsySum is reset before anything is read, so a failed start still leaves it at 0.
  run.PsySum = 0;

  TCryptMemIniFile test;
  // Load fills the in-memory file that every read below uses. If loading throws, the start ends
  // here.
  program_.TestSource->Load(test);
  ReadRunSettings(test);

  // The live-result messages carry the trimmed name and the test's name, and are sent before any
  // window is prepared.
  if (run.TypeTest == key::kLiveTest) {
    run::SendLiveResultMessage(run.client, formats::live::NewTakerMessage(TakerName()));
    run::SendLiveResultMessage(run.client, formats::live::TestNameMessage(program_.TestName));
  }
  // The protocol window is set up after ReadRunSettings has filled the run state that it may read.
  protocol.ApplyStartSettings();

  const auto q = key::kQuestions;
  run::TestFont& font = run.Font;
  // Each setting here defaults to the run's current value, so a missing key keeps what the run
  // already holds.
  run.WrongLineColorText = test.ReadString(q, key::kColorProtocol, run.WrongLineColorText);
  run.AutoSaveFolder = test.ReadString(q, key::kAutoSavePath, run.AutoSaveFolder);
  font.TextFontSize = test.ReadInteger(q, key::kFontSize, font.TextFontSize);
  // Unlike its neighbours, Nazad defaults to empty, so a test without the key leaves it blank
  // whatever an earlier run held.
  run.Nazad = test.ReadString(q, key::kNazad, "");
  font.TextBold = test.ReadBool(q, key::kBold, font.TextBold);
  font.TextItalic = test.ReadBool(q, key::kItalic, font.TextItalic);
  font.TextUnderline = test.ReadBool(q, key::kUnderLine, font.TextUnderline);

  // The fonts are applied only after name, size and styles have all been read.
  ApplyTestFont();
  testing.ApplyStartSettings(program_.HtmlMode);

  // Takes the reserved section names out of the sections listed by ReadRunSettings, leaving only
  // the questions' sections for selection.
  key::RemoveFirstOfEach(run.voprosy, key::kReservedSections);

  run.GeneralTime = test.ReadString(q, key::kGeneralTime, "");
  run.Protocol = test.ReadString(q, key::kProtocol, "");
  run.Time = test.ReadString(q, key::kTime, "");
  run.ExitPassword = test.ReadString(q, key::kParol, run.ExitPassword);
  run.Kolvo = test.ReadString(q, key::kKolvo, run.Kolvo);
  run.TestVersion = test.ReadString(key::kVersion, key::kVersion, run.TestVersion);

  // Selection uses Random, KolvoType and Kolvo as read above. It rewrites voprosy and fills the
  // theme, score and new-test lists.
  run::SelectQuestions(*program_.TestSource,
                       {.Random = run.Random, .KolvoType = run.KolvoType, .Kolvo = run.Kolvo},
                       run.voprosy, run.themelist, run.TBalls, run.NewTestList);
  // CurIndex is 0 when a question was selected and -1 when none was.
  run.CurIndex = run.voprosy.Count() > 0 ? 0 : -1;

  testing.ShowFirstQuestion(test);

  // AnswerReviewOn is only ever switched on here, never off, so a value left from earlier stays.
  if (run.Protocol == key::kDa) run.AnswerReviewOn = true;
  testing.StartCountdowns(test);
  // The report header takes the field captions and values as they stand after trimming.
  WriteReportHeader();

  // A failure while showing media is dropped, so it does not stop the start.
  rtl::DropErrors([&] { testing.ShowQuestionMedia(); });
  // These counters are reset after the first question is shown and before the window becomes
  // visible.
  run.PercentTotal = 0;
  run.RightPicks = 0;
  run.WrongPicks = 0;

  // LayOutBottomBar depends on the Back visibility that ApplyStartSettings set earlier.
  Hide();
  testing.LayOutBottomBar();
  testing.ShowForRun(program_.TestName);
}

// The settings read before the question list is built, in the order the start reads them.
void TForm2::ReadRunSettings(const TCryptMemIniFile& test) {
  run::RunState& run = program_.State;
  const auto q = key::kQuestions;
  // The mail settings come first, because the sender address below is built from MailName and
  // Smtp.
  run.SendOn = test.ReadBool(q, key::kSendOn, run.SendOn);
  run.Smtp = test.ReadString(q, key::kSmtp, run.Smtp);
  run.MailPort = test.ReadString(q, key::kPort, run.MailPort);
  run.MailName = test.ReadString(q, key::kName, run.MailName);
  run.MailPassword = test.ReadString(q, key::kPassEmail, run.MailPassword);
  run.MailTo = test.ReadString(q, key::kToAdd, run.MailTo);
  run.SenderAddress = SenderAddressOf(run.MailName, run.Smtp);
  run.TypeTest = test.ReadString(q, key::kTypeTest, run.TypeTest);
  run.ShowRightWrong = test.ReadBool(q, key::kOn, run.ShowRightWrong);

  // The section names read here are what StartRun later filters and selects from.
  test.ReadSections(run.voprosy);

  // Random and KolvoType default to empty and 0, not to the run's earlier values.
  run.Random = test.ReadString(q, key::kRandom, "");
  run.ReportFormat = test.ReadString(q, key::kFormat, run.ReportFormat);
  run.KolvoType = test.ReadInteger(q, key::kKolvoType, 0);
  // TextColor is kept on the program, not in the run state, and is passed to every window in
  // ApplyTestFont.
  program_.TextColor = test.ReadInteger(q, key::kColor, program_.TextColor);
  run.Font.TextFontName = test.ReadString(q, key::kFont, run.Font.TextFontName);
  run.WrongLinesColored = test.ReadBool(q, key::kSvet, run.WrongLinesColored);
}

// Without a font name no font changes, the styles included.
void TForm2::ApplyTestFont() {
  const run::TestFont& font = program_.State.Font;
  // Without a name nothing is applied, even when size or styles are set.
  if (font.TextFontName.empty()) return;
  const ui::TColor color = program_.TextColor;
  program_.Form3->ApplyTestFont(font, color);
  program_.Form4->ApplyTestFont(font, color);
  program_.Form7->ApplyTestFont(font, color);
  program_.Form13->ApplyTestFont(font, color);
  program_.Form15->ApplyTestFont(font, color);
}

void TForm2::WriteReportHeader() {
  // The header has five lines: a title with the test name, a blank line, "caption = value" for
  // each field, and a closing blank line.
  program_.Form4->StartReport({
      "Результаты тестирования по тесту: "_a + program_.TestName,
      "",
      pole1->Caption + " = " + fio->Text,
      pole2->Caption + " = " + group->Text,
      "",
  });
}

}  // namespace shell
