#include "windows/Unit4.h"

#include "program/shell_program.h"
#include "windows/test_font.h"

namespace shell {

namespace {

// The line that carries the question's number takes the new text in its place; a question
// without a line gets one at the end.
void PutLineOf(rtl::TStrings& lines, int question, const rtl::AnsiString& text) {
  for (int i = 0; i < lines.Count(); ++i)
    if (lines.Objects(i) == question) {
      lines.Put(i, text);
      return;
    }
  lines.AddObject(text, question);
}

ui::TLabel* GradeLabel(ui::TPanel* panel, const rtl::AnsiString& caption, int top) {
  auto* label = panel->Add<ui::TLabel>();
  label->Caption = caption;
  label->SetBounds(12, top, 0, 16);
  return label;
}

}  // namespace

TForm4::TForm4(ShellProgram& program) : run_(program.State) {
  Caption = "Quivora - Протокол тестирования"_a;
  Position = ui::poScreenCenter;
  Constraints->MinWidth = 507;
  Constraints->MinHeight = 485;
  SetBounds(0, 0, 514, 485);

  GradePanel = Add<ui::TPanel>();
  GradePanel->Height = 170;
  GradePanel->Align = ui::alTop;
  Label1 = GradeLabel(GradePanel, "Тестирование завершено!"_a, 8);
  Label2 = GradeLabel(GradePanel, "", 28);
  fio = GradeLabel(GradePanel, "", 48);
  group = GradeLabel(GradePanel, "", 68);
  Label3 = GradeLabel(GradePanel, "Баллы в процентах ="_a, 88);
  porog = GradeLabel(GradePanel, "ПОРОГ"_a, 108);
  res = GradeLabel(GradePanel, "РЕЗУЛЬТАТ:"_a, 132);
  res->Font->Style = ui::fsBold;

  Report = Add<ui::TListBox>();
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
}

std::vector<ui::TControl*> TForm4::TestFontControls() const {
  return {MTestReport, Report, psyreport, Label1, Label2, Label3, fio, group, porog, res};
}

void TForm4::ApplyTestFont(const run::TestFont& font, ui::TColor color) {
  ApplyTestFontTo(TestFontControls(), font, color);
}

void TForm4::ApplyStartSettings() {
  if (run_.WrongLinesColored) Report->Style = ui::lbOwnerDrawFixed;
}

void TForm4::StartReport(const std::vector<rtl::AnsiString>& header) {
  // A start tried again writes a fresh header rather than a second one.
  Report->Clear();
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

void TForm4::FormClose(ui::TCloseAction& action) { action = ui::caNone; }

void TForm4::FormActivate() { HideTaskbarButton(); }

}  // namespace shell
