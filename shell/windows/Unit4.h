// The protocol window: the report lines of the run and the grade page.
#pragma once

#include <vector>

#include "rtl/stringlist.h"
#include "rtl/text.h"
#include "run/run_state.h"
#include "ui/extctrls.h"
#include "ui/forms.h"
#include "ui/stdctrls.h"

namespace shell {

class ShellProgram;

class TForm4 : public ui::TForm {
 public:
  explicit TForm4(ShellProgram& program);

  ui::TPanel* GradePanel;
  ui::TLabel* Label1;  // "Тестирование завершено!"
  ui::TLabel* Label2;
  ui::TLabel* fio;
  ui::TLabel* group;
  ui::TLabel* Label3;  // "Баллы в процентах ="
  ui::TLabel* porog;
  ui::TLabel* res;
  ui::TListBox* Report;       // the report lines; question lines carry their number
  ui::TMemo* psyreport;       // the range text of a "PSY" test, in Report's place
  ui::TListBox* MTestReport;  // the scales of an "M" test, in Report's place

  // The second line list of "MARKETING" tests.
  rtl::TStringList Hide_Report;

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

  void FormClose(ui::TCloseAction& action);
  void FormActivate();

 private:
  run::RunState& run_;
};

}  // namespace shell
