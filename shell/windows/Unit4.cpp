/*
 * Builds and runs the protocol window that the run reports into. During the run, StartReport
 * writes the header lines into both line lists, and PutQuestionLine or PutHiddenQuestionLine keeps
 * one line per question, keyed by the number stored as the line's object. At the end, ShowRunEnd
 * appends the closing lines, fills the grade page and pie, and can swap the pages for the PSY memo
 * or the scale list. SaveRunEnd then builds the statement that vedomostClick writes and performs
 * the automatic save. The save button picks its dialog and its text from a table keyed by test
 * kind and report format.
 */
#include "windows/Unit4.h"

#include <algorithm>

#include "formats/protocol_files.h"
#include "formats/protocol_lines.h"
#include "formats/statement.h"
#include "formats/test_file_model.h"
#include "program/shell_program.h"
#include "rtl/convert.h"
#include "rtl/errors.h"
#include "rtl/files.h"
#include "run/mail_report.h"
#include "ui/application.h"
#include "ui/colornames.h"
#include "windows/Unit3.h"
#include "windows/Unit7.h"
#include "windows/test_font.h"

namespace shell {

namespace key = formats::testfile;
namespace protocol = formats::protocol;
using rtl::AnsiString;

// ---- Colour of wrong lines

AnsiString KeepHexDigits(std::string_view text) {
  // Lower-casing comes first so that "A"-"F" pass the filter: "#FF80zz" gives "ff80".
  AnsiString digits;
  for (char c : rtl::AsciiLowerCase(text))
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) digits += c;
  return digits;
}

// A count of zero or less never enters the loop, so the result is empty.
AnsiString RepeatWideString(std::string_view text, int count) {
  AnsiString repeated;
  for (int i = 0; i < count; ++i) repeated += text;
  return repeated;
}

// Expects the lower-case digits that KeepHexDigits leaves: "f" counts as 15, so "ff" gives 255.
int HexPairToByte(char high, char low) {
  auto value = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
  return 16 * value(high) + value(low);
}

// A colour name wins. Otherwise only the first six hex digits count, as red, green and blue pairs.
// "abc" becomes "0abc", is padded to "0abc00", and gives red 10, green 188 and blue 0. Text with
// no hex digits at all gives black.
ui::TColor ProtocolColorFromString(std::string_view text) {
  if (const std::optional<ui::TColor> named = ui::IdentToColor(text)) return *named;
  AnsiString digits = KeepHexDigits(text);
  // An odd count gets its leading zero first, so the pairs still line up from the left.
  if (digits.size() % 2 == 1) digits.insert(0, "0");
  if (digits.size() < 6) digits += RepeatWideString("0", 6 - int(digits.size()));
  const int red = HexPairToByte(digits[0], digits[1]);
  const int green = HexPairToByte(digits[2], digits[3]);
  const int blue = HexPairToByte(digits[4], digits[5]);
  // Red goes in the low byte and blue in the third, the order the colour value is packed in.
  return ui::TColor(red | green << 8 | blue << 16);
}

// ---- The window

namespace {

// The line that carries the question's number takes the new text in its place; a question
// without a line gets one at the end.
void PutLineOf(rtl::TStrings& lines, int question, const rtl::AnsiString& text) {
  // Only the first line tagged with the question is replaced, so each line keeps its place in the
  // report.
  for (int i = 0; i < lines.Count(); ++i)
    if (lines.Objects(i) == question) {
      lines.Put(i, text);
      return;
    }
  lines.AddObject(text, question);
}

constexpr int kChartGap = 8;  // between the grade page's texts and its chart

ui::TLabel* GradeLabel(ui::TPanel* panel, const AnsiString& caption, int top) {
  auto* label = panel->Add<ui::TLabel>();
  label->SetBounds(12, top, 0, 16);
  label->Caption = caption;  // after the bounds, so the width follows the text
  return label;
}

ui::TButton* PanelButton(ui::TPanel* panel, const AnsiString& caption, int top) {
  auto* button = panel->Add<ui::TButton>();
  button->Caption = caption;
  // 153 is the button's 150 plus a 3 pixel margin. The right anchor keeps that margin when the
  // window widens.
  button->SetBounds(panel->Width - 153, top, 150, 27);
  button->Anchors = ui::akTop | ui::akRight;
  return button;
}

}  // namespace

ui::SaveDialogRequest TForm4::save() {
  ui::SaveDialogRequest request;
  request.filter = "(Txt Files *.txt)|*.txt";
  request.defaultExt = "txt";
  return request;
}

// Used only for the table rows of savebuttonClick that set protocolDialog, which are the qvl rows.
ui::SaveDialogRequest TForm4::savetml() {
  ui::SaveDialogRequest request;
  request.filter = "Quivora Log Files|*.qvl";
  request.defaultExt = "qvl";
  return request;
}

ui::SaveDialogRequest TForm4::savevedomost() {
  ui::SaveDialogRequest request;
  request.filter = "Html Files (*.htm)|*.htm";
  request.defaultExt = "htm";
  return request;
}

// psyreport and MTestReport fill the form itself and start hidden. ShowPsyResult and
// ShowScaleReport hide the pages and show one of them in their place.
TForm4::TForm4(ShellProgram& program) : program_(program), run_(program.State) {
  Caption = "Quivora - Протокол тестирования"_a;
  Position = ui::poScreenCenter;
  Constraints->MinWidth = 507;
  Constraints->MinHeight = 485;
  SetBounds(0, 0, 514, 485);
  Font->Name = "Tahoma";
  Font->Size = 8;  // 11 pixels

  downpanel = Add<ui::TPanel>();
  downpanel->Height = 101;
  downpanel->Align = ui::alBottom;
  savebutton = PanelButton(downpanel, "Сохранить отчет"_a, 8);
  vedomost = PanelButton(downpanel, "Создать ведомость"_a, 38);
  exitbutton = PanelButton(downpanel, "Выход"_a, 68);

  pages = Add<ui::TPageControl>();
  pages->Align = ui::alClient;
  TabSheet1 = pages->AddPage("Оценка"_a);
  TabSheet2 = pages->AddPage("Протокол"_a);

  Panel2 = TabSheet1->Add<ui::TPanel>();
  Panel2->Height = 170;
  Panel2->Align = ui::alTop;
  Label1 = GradeLabel(Panel2, "Тестирование завершено!"_a, 8);
  Label2 = GradeLabel(Panel2, "", 28);
  fio = GradeLabel(Panel2, "", 48);
  group = GradeLabel(Panel2, "", 68);
  Label3 = GradeLabel(Panel2, "Баллы в процентах ="_a, 88);
  porog = GradeLabel(Panel2, "ПОРОГ"_a, 108);
  res = GradeLabel(Panel2, "РЕЗУЛЬТАТ:"_a, 132);
  res->Font->Size = 13;  // 17 pixels
  res->Font->Style = ui::fsBold;
  ocenka = Panel2->Add<ui::TPieChart>();
  ocenka->Width = 162;
  ocenka->Align = ui::alRight;
  Series1 = ocenka->Series;
  Series1->Radius = 60;

  Report = TabSheet2->Add<ui::TListBox>();
  Report->ItemHeight = 13;
  Report->Align = ui::alClient;

  psyreport = Add<ui::TMemo>();
  psyreport->ReadOnly = true;
  psyreport->ScrollBars = ui::ssVertical;
  psyreport->Align = ui::alClient;
  psyreport->Hide();
  MTestReport = Add<ui::TListBox>();
  MTestReport->Align = ui::alClient;
  MTestReport->Hide();

  OnClose = [this](ui::TCloseAction& action) { FormClose(action); };
  OnActivate = [this] { FormActivate(); };
  // Only the packed shell redraws the pie from the run's total percent each time the window shows.
  if (program_.Packed()) OnShow = [this] { FormShow(); };
  savebutton->OnClick = [this] { savebuttonClick(); };
  vedomost->OnClick = [this] { vedomostClick(); };
  // Leaving always goes through the testing window's exit confirmation, since FormClose refuses
  // the frame's close.
  exitbutton->OnClick = [this] { program_.Form3->ConfirmExit(*this); };
  Report->OnClick = [this] { ReportClick(); };
  Report->OnDrawItem = [this](int index, ui::TCanvas& canvas, const ui::TRect& rect,
                              ui::TOwnerDrawState) { ReportDrawItem(index, canvas, rect); };
}

std::vector<ui::TControl*> TForm4::TestFontControls() const {
  return {MTestReport, Report, psyreport, Label1, Label2, Label3, fio, group, porog, res};
}

// A copy, so the caller can keep it while Report changes.
rtl::TStringList TForm4::ReportLines() const {
  rtl::TStringList lines;
  for (int i = 0; i < Report->Items->Count(); ++i) lines.Add(Report->Items->Get(i));
  return lines;
}

void TForm4::ApplyTestFont(const run::TestFont& font, ui::TColor color) {
  ApplyTestFontTo(TestFontControls(), font, color);
}

void TForm4::ApplyStartSettings() {
  // Switches to owner drawing only. The colour itself is chosen line by line in ReportDrawItem.
  if (run_.WrongLinesColored) Report->Style = ui::lbOwnerDrawFixed;
}

void TForm4::StartReport(const std::vector<rtl::AnsiString>& header) {
  // A start tried again writes a fresh header rather than a second one.
  Report->Clear();
  // Both lists are cleared and filled the same way, so Hide_Report begins with the same header as
  // Report.
  Hide_Report.Clear();
  for (const rtl::AnsiString& line : header) Report->Items->Add(line);
  for (const rtl::AnsiString& line : header) Hide_Report.Add(line);
}

void TForm4::PutQuestionLine(int question, const rtl::AnsiString& text) {
  PutLineOf(*Report->Items, question, text);
}

void TForm4::PutHiddenQuestionLine(int question, const rtl::AnsiString& text) {
  PutLineOf(Hide_Report, question, text);
}

// caNone keeps the window open on any close request.
void TForm4::FormClose(ui::TCloseAction& action) { action = ui::caNone; }

void TForm4::FormActivate() { HideTaskbarButton(); }

void TForm4::FormShow() { FillPie(run_.PercentTotal); }

// ---- The end of the run

void TForm4::ShowRunEnd(const RunEndView& view) {
  // The end's lines are appended after the header and question lines already in place.
  testKind_ = view.testKind;
  for (int i = 0; i < view.lines.report.Count(); ++i) Report->Items->Add(view.lines.report[i]);
  for (int i = 0; i < view.lines.hidden.Count(); ++i) Hide_Report.Add(view.lines.hidden[i]);
  if (view.pass) {
    res->Caption = view.pass->resultLine;
    porog->Caption = view.pass->thresholdLine;
  }
  // When a scale report also comes, ShowScaleReport runs later and hides this memo again.
  if (view.psyText) ShowPsyResult(*view.psyText);
  const bool normal = view.kind == run::EndKind::Normal;
  // Only a survey that ended normally loses its grade tab. A timed-out survey keeps it.
  if (normal && view.testKind == key::kMarketingTest) TabSheet1->TabVisible = false;
  Report->ItemIndex = 0;
  FillGradePage(view);
  if (view.scales) ShowScaleReport(*view.scales);
  if (normal) PlaceButtons();
  // The end moment goes onto the first line, the first header line. An empty report gets nothing.
  if (Report->Items->Count() > 0)
    Report->Items->Put(0, Report->Items->Get(0) + protocol::EndMomentSuffix(view.moment));
  Show();
  // Comes after Show because label widths and the chart's place are measured on the shown window.
  MakeRoomBesideChart();
}

void TForm4::ShowPsyResult(const AnsiString& text) {
  // Appended to what the memo already holds rather than replacing it.
  psyreport->Text = psyreport->Text() + text;
  pages->Hide();
  psyreport->Show();
  MTestReport->Hide();
  Caption = "Quivora - Результат тестирования"_a;
  vedomost->Enabled = false;
}

void TForm4::ShowScaleReport(const rtl::TStringList& scales) {
  // Assign replaces any earlier scale lines.
  MTestReport->Items->Assign(scales);
  MTestReport->ItemIndex = 0;
  MTestReport->Show();
  pages->Hide();
  vedomost->Enabled = false;
  psyreport->Hide();
}

void TForm4::FillGradePage(const RunEndView& view) {
  fio->Caption = view.nameCaption + " = " + view.takerName;
  group->Caption = view.groupCaption + " = " + view.group;
  Label2->Caption = "Оценка за тест = "_a + view.grade;
  FillPie(view.percent);
  Label3->Caption = "Баллы в процентах = "_a + rtl::IntToStr(view.percent) + " %";
}

// Every text of the page stays whole left of the chart, a long name or threshold line as well
// as the heading, and at either end: the window widens by what the widest one lacks. Measured
// once shown, when the page has its place in the window.
void TForm4::MakeRoomBesideChart() {
  // Example: a label at 12 with width 310 needs 12 + 310 + 8 = 330. If the chart's left edge is at
  // 300, the window grows by 30, and MinWidth follows so it cannot be dragged narrower again.
  int needed = 0;
  for (const ui::TLabel* label : {Label1, Label2, fio, group, Label3, porog, res})
    needed = std::max(needed, label->Left() + label->Width() + kChartGap);
  if (ocenka->Left() < needed) {
    Width = Width() + needed - ocenka->Left();
    Constraints->MinWidth = Width();
  }
}

void TForm4::FillPie(int percent) {
  Series1->Clear();
  // A zero percent gets one red slice rather than an empty green one. A full 100 gets green 100
  // and red 0.
  if (percent == 0) {
    Series1->Add(100, ui::clRed);
  } else {
    Series1->Add(percent, ui::clGreen);
    Series1->Add(100 - percent, ui::clRed);
  }
}

// The test shell opens no review for a survey, whose lines tell no right answer; the packed
// shell opens it as for any test.
void TForm4::ReportClick() {
  if (!run_.AnswerReviewOn) return;
  // This is the marketing rule the comment above describes. Any other test kind goes on to the
  // review once AnswerReviewOn is set.
  if (run_.TypeTest == key::kMarketingTest && !program_.Packed()) return;
  const int index = Report->ItemIndex;
  // No selection leaves ItemIndex at -1 and opens nothing.
  if (index >= 0) program_.Form7->ReviewLine(Report->Items->Get(index));
}

void TForm4::PlaceButtons() {
  // The same 3 pixel right margin that PanelButton gives, recomputed from the panel's current
  // width.
  for (ui::TButton* button : {savebutton, vedomost, exitbutton})
    button->Left = downpanel->Width() - button->Width() - 3;
}

void TForm4::MailReport(const RunEndView& view) {
  // The exit button stays off while the file is written and sent, and is switched back on after
  // the DropErrors call.
  exitbutton->Enabled = false;
  rtl::DropErrors([&] {
    const std::optional<run::MailFile> file = run::WriteMailReportFile(
        {*Report->Items, Hide_Report, psyreport->Text(), *MTestReport->Items}, run_.TypeTest,
        run_.ReportFormat, view.testName, view.takerName);
    const run::MailSettings settings{run_.Smtp,         run_.MailPort, run_.MailName,
                                     run_.MailPassword, run_.MailTo,   run_.SenderAddress};
    // A failure text means the mail did not go. The message names the failure together with the
    // file, which may be absent.
    if (const std::optional<AnsiString> failure = run::SendReportByMail(settings, file))
      ui::Application->Dialogs().MessageBox(this, run::MailFailedText(*failure, file), ShellTitle(),
                                            ui::BoxKind::Warning);
  });
  exitbutton->Enabled = true;
}

void TForm4::SaveRunEnd(const RunEndView& view) {
  // Appended to what vsource already holds, then turned into the statement by BuildStatement.
  for (int i = 0; i < view.statementValues.Count(); ++i) vsource.Add(view.statementValues[i]);
  nameCaption_ = view.nameCaption;
  groupCaption_ = view.groupCaption;
  takerName_ = view.takerName;
  testName_ = view.testName;
  BuildStatement();
  AutoSaveReport(view.moment);
}

void TForm4::BuildStatement() {
  // Until this runs, vedomostoutput is empty and vedomostClick writes an empty file.
  vedomostoutput = formats::statement::StatementLines(nameCaption_, groupCaption_, vsource);
}

AnsiString TForm4::ReportFileText() const {
  // PSY and M tests save the view that replaced the pages. Every other kind saves the report
  // lines.
  if (testKind_ == key::kPsyTest) return psyreport->Text();
  if (testKind_ == key::kMultiScaleTest) return MTestReport->Items->Text();
  return Report->Items->Text();
}

void TForm4::AutoSaveReport(const rtl::TDateTime& moment) {
  // No folder set means no automatic save.
  if (run_.AutoSaveFolder.empty()) return;
  // An empty format counts as text. Any format other than txt or qvl saves nothing.
  const bool text = run_.ReportFormat.empty() || run_.ReportFormat == key::kFormatTxt;
  if (!text && run_.ReportFormat != key::kFormatQvl) return;
  // A folder named without its path lies in the program's folder, where a program started
  // from its folder looked for it.
  const AnsiString folder = run_.AutoSaveFolder.front() == '/'
                                ? run_.AutoSaveFolder
                                : program_.AppDir + "/" + run_.AutoSaveFolder;
  const AnsiString fileName = protocol::AutoSaveFileName(
      folder, takerName_, testName_, moment,
      text ? protocol::kReportTextExtension : protocol::kProtocolFileExtension);
  // A missing folder is made, as a first run beside a fresh program file needs; a result that
  // cannot be saved is told, never lost without a word, and the window stays.
  const bool saved =
      rtl::ForceDirectories(fileName.substr(0, fileName.rfind('/'))) && rtl::DropErrors([&] {
        if (text)
          protocol::WriteReportText(fileName, ReportFileText());
        else
          protocol::WriteProtocolFile(fileName, ReportFileText());
      });
  if (!saved)
    ui::Application->Dialogs().MessageBox(
        this, "Не удалось сохранить отчет в папку "_a + run_.AutoSaveFolder, ShellTitle(),
        ui::BoxKind::Warning);
}

// ---- Buttons

void TForm4::savebuttonClick() {
  // Each row is tried in order. A row applies when its kind is empty or equal to the test kind,
  // and its format equals the report format exactly. The first applying row whose dialog is
  // accepted writes its text and ends.
  struct Step {
    std::string_view kind;  // empty: any kind
    std::string_view format;
    bool protocolDialog;
    enum What {
      ScalesText,
      ScalesProtocol,
      PsyText,
      PsyProtocol,
      ReportText,
      Survey,
      ReportProtocol
    } what;
  };
  static constexpr Step kSteps[] = {
      {key::kMultiScaleTest, "", false, Step::ScalesText},
      {key::kMultiScaleTest, key::kFormatTxt, false, Step::ScalesText},
      {key::kMultiScaleTest, key::kFormatQvl, true, Step::ScalesProtocol},
      {key::kPsyTest, "", false, Step::PsyText},
      {key::kPsyTest, key::kFormatTxt, false, Step::PsyText},
      {key::kPsyTest, key::kFormatQvl, true, Step::PsyProtocol},
      {"", "", false, Step::ReportText},
      {"", key::kFormatTxt, false, Step::ReportText},
      {key::kMarketingTest, key::kFormatTxt, false, Step::ReportText},
      {key::kMarketingTest, key::kFormatQvl, true, Step::Survey},
      {"", key::kFormatQvl, true, Step::ReportProtocol},
  };
  for (const Step& step : kSteps) {
    // A format matching no row, such as an unknown one, opens no dialog at all.
    if ((!step.kind.empty() && step.kind != testKind_) || step.format != run_.ReportFormat)
      continue;
    const std::optional<ui::SaveDialogResult> chosen =
        ui::Application->Dialogs().SaveDialog(step.protocolDialog ? savetml() : save());
    // A cancelled dialog moves on to the next applying row. An M test with no format, once
    // cancelled, is offered the report lines by the ("", "") row.
    if (!chosen) {
      // A PSY report without a format offers no second dialog.
      if (step.what == Step::PsyText && step.format.empty()) return;
      continue;
    }
    const AnsiString& path = chosen->fileName;
    switch (step.what) {
      case Step::ScalesText:
        protocol::WriteReportText(path, MTestReport->Items->Text());
        break;
      case Step::ScalesProtocol:
        protocol::WriteProtocolFile(path, MTestReport->Items->Text());
        break;
      case Step::PsyText:
        protocol::WriteReportText(path, psyreport->Text());
        break;
      case Step::PsyProtocol:
        protocol::WriteProtocolFile(path, psyreport->Text());
        break;
      case Step::ReportText:
        protocol::WriteReportText(path, Report->Items->Text());
        break;
      case Step::Survey:
        // Surveys in qvl write both line lists, the shown report and Hide_Report.
        protocol::WriteMarketingProtocolFile(path, ReportLines(), Hide_Report);
        break;
      case Step::ReportProtocol:
        protocol::WriteProtocolFile(path, Report->Items->Text());
        break;
    }
    // Shown after whichever write ran. Nothing here catches a failing write.
    ui::Application->Dialogs().MessageBox(this, "Отчет успешно сохранен!"_a, ShellTitle(),
                                          ui::BoxKind::Information);
    return;
  }
}

void TForm4::vedomostClick() {
  const std::optional<ui::SaveDialogResult> chosen =
      ui::Application->Dialogs().SaveDialog(savevedomost());
  if (!chosen) return;
  // Writes the statement as BuildStatement last left it.
  protocol::WriteReportText(chosen->fileName, vedomostoutput.Text());
  ui::Application->Dialogs().MessageBox(this, "Ведомость успешно создана!"_a, ShellTitle(),
                                        ui::BoxKind::Information);
}

void TForm4::ReportDrawItem(int index, ui::TCanvas& canvas, const ui::TRect& rect) {
  // Without colouring, Report is never switched to owner drawing by ApplyStartSettings, so this
  // returns at once.
  if (!run_.WrongLinesColored) return;
  rtl::DropErrors([&] {
    const AnsiString line = Report->Items->Get(index);
    // Any line containing "неверно" takes the test's colour. Others are black.
    canvas.Font.Color = rtl::Contains(line, "неверно"_a)
                            ? ProtocolColorFromString(run_.WrongLineColorText)
                            : ui::clBlack;
    canvas.FillRect(rect);
    canvas.TextOut(rect.Left, rect.Top, line);
    // The item height follows the height of each line as it is drawn.
    Report->ItemHeight = canvas.TextHeight(line);
  });
}

}  // namespace shell
