// The protocol window: the grade page and the report lines of the run, the PSY and M views,
// the manual save of the report, the HTML statement and the automatic save. The start of a run
// writes the header lines and the settings of the report here; its end fills the rest.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "rtl/clock.h"
#include "rtl/stringlist.h"
#include "rtl/text.h"
#include "run/run_end.h"
#include "run/run_state.h"
#include "ui/dialogs.h"
#include "ui/extctrls.h"
#include "ui/forms.h"
#include "ui/pagecontrol.h"
#include "ui/piechart.h"
#include "ui/stdctrls.h"

namespace shell {

class ShellProgram;

// What the end of a run shows and saves in the protocol window.
struct RunEndView {
  run::EndKind kind = run::EndKind::Normal;
  rtl::AnsiString testKind;
  run::EndLines lines;
  std::optional<run::PassResult> pass;
  rtl::AnsiString grade;
  int percent = 0;
  rtl::AnsiString testName, takerName, group;
  rtl::AnsiString nameCaption, groupCaption;  // of the personal-data fields
  std::optional<rtl::AnsiString> psyText;     // a PSY test's range text, when a range matched
  std::optional<rtl::TStringList> scales;     // an M test's scale report
  rtl::TDateTime moment;                      // the one moment of the end
  rtl::TStringList statementValues;           // the row of the statement
};

// The colour of wrong report lines from the test's "ColorProtocol": a colour name, or the hex
// digits of red, green and blue.
ui::TColor ProtocolColorFromString(std::string_view text);
// Lower-cased, with only "0"-"9" and "a"-"f" kept.
rtl::AnsiString KeepHexDigits(std::string_view text);
// text repeated count times; empty for count <= 0.
rtl::AnsiString RepeatWideString(std::string_view text, int count);
// 16 * the first hex digit + the second.
int HexPairToByte(char high, char low);

class TForm4 : public ui::TForm {
 public:
  explicit TForm4(ShellProgram& program);

  ui::TPanel* downpanel;
  ui::TButton* savebutton;  // "Сохранить отчет"
  ui::TButton* vedomost;    // "Создать ведомость"
  ui::TButton* exitbutton;  // "Выход"
  ui::TPageControl* pages;
  ui::TTabSheet* TabSheet1;  // "Оценка"
  ui::TTabSheet* TabSheet2;  // "Протокол"
  ui::TPanel* Panel2;
  ui::TLabel* Label1;  // "Тестирование завершено!"
  ui::TLabel* Label2;
  ui::TLabel* fio;
  ui::TLabel* group;
  ui::TLabel* Label3;  // "Баллы в процентах ="
  ui::TLabel* porog;
  ui::TLabel* res;
  ui::TPieChart* ocenka;
  ui::TPieSeries* Series1;
  ui::TListBox* Report;       // the report lines; question lines carry their number
  ui::TMemo* psyreport;       // the range text of a "PSY" test, in the pages' place
  ui::TListBox* MTestReport;  // the scales of an "M" test, in the pages' place

  rtl::TStringList Hide_Report;     // the second line list of "MARKETING" tests
  rtl::TStringList vsource;         // the values of the statement row
  rtl::TStringList vedomostoutput;  // the statement built from them

  // The dialogs of the manual save and of the statement.
  static ui::SaveDialogRequest save();
  static ui::SaveDialogRequest savetml();
  static ui::SaveDialogRequest savevedomost();

  // The controls that take the test's font.
  std::vector<ui::TControl*> TestFontControls() const;
  void ApplyTestFont(const run::TestFont& font, ui::TColor color);
  // The report's settings of the run: wrong lines coloured when the test says so.
  void ApplyStartSettings();
  // A fresh report, in both line lists, that begins with the header lines.
  void StartReport(const std::vector<rtl::AnsiString>& header);
  // The line of a question in Report, and in Hide_Report: the line that carries the question's
  // number takes the new text in its place; a question without a line gets one at the end.
  void PutQuestionLine(int question, const rtl::AnsiString& text);
  void PutHiddenQuestionLine(int question, const rtl::AnsiString& text);
  // The report lines as they stand.
  rtl::TStringList ReportLines() const;

  // Fills the window from the end of the run and shows it in the testing window's place.
  void ShowRunEnd(const RunEndView& view);
  // The e-mail report of a normal end, while the exit button waits; a mail that did not go is
  // told, with the file that was kept.
  void MailReport(const RunEndView& view);
  // The statement row, the statement and the automatic save: the last steps of an end.
  void SaveRunEnd(const RunEndView& view);
  void BuildStatement();
  void AutoSaveReport(const rtl::TDateTime& moment);

  // A question line opens its answer review, when the test allows it.
  void ReportClick();
  void savebuttonClick();
  void vedomostClick();
  void ReportDrawItem(int index, ui::TCanvas& canvas, const ui::TRect& rect);
  void FormClose(ui::TCloseAction& action);
  void FormActivate();
  // The packed shell fills the pie again whenever the window shows.
  void FormShow();

 private:
  // The lines a report file holds for the test kind, as a report text.
  rtl::AnsiString ReportFileText() const;
  void ShowPsyResult(const rtl::AnsiString& text);
  void ShowScaleReport(const rtl::TStringList& scales);
  void FillGradePage(const RunEndView& view);
  void MakeRoomBesideChart();
  // A red slice of 100 for 0 percent, else a green slice of the percent and a red one of the
  // rest.
  void FillPie(int percent);
  void PlaceButtons();

  ShellProgram& program_;
  run::RunState& run_;
  // Of the run that ended.
  rtl::AnsiString testKind_, takerName_, testName_;
  rtl::AnsiString nameCaption_, groupCaption_;
};

}  // namespace shell
