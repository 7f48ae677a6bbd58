/*
 * Builds the instruction window and fills it for the opened test. PrepareInstruction sets the
 * memo's font from the run's test font, turns the "#"-separated instruction into lines, and in
 * HTML mode swaps the memo for the browser. The hidden Load button hands the memo's text to the
 * testing window, which writes it into the browser. Ticking the check box tells the personal-data
 * window whether the start button may show.
 */
#include "windows/Unit12.h"

#include "program/shell_program.h"
#include "windows/Unit2.h"
#include "windows/Unit3.h"
#include "windows/test_font.h"

namespace shell {

namespace {

// Each "#"-separated piece becomes a line ending in CR LF. Pieces "a" and "b" give "a\r\nb\r\n".
rtl::AnsiString InstructionLines(const rtl::AnsiString& ins) {
  rtl::AnsiString text;
  for (const rtl::AnsiString& line : rtl::Split(ins, '#')) text += line + "\r\n";
  return text;
}

}  // namespace

TForm12::TForm12(ShellProgram& program) : program_(program) {
  Caption = "Инструкция к тесту"_a;
  Position = ui::poScreenCenter;
  Constraints->MinWidth = 459;
  Constraints->MinHeight = 315;
  SetBounds(0, 0, 459, 315);

  BottomPanel = Add<ui::TPanel>();
  BottomPanel->Height = 41;
  BottomPanel->Align = ui::alBottom;
  yes = BottomPanel->Add<ui::TCheckBox>();
  yes->Caption = "С инструкцией ознакомлен (а)"_a;
  yes->SetBounds(10, 11, 260, 19);
  closebutton = BottomPanel->Add<ui::TButton>();
  closebutton->Caption = "Закрыть"_a;
  closebutton->SetBounds(BottomPanel->Width - 98, 7, 90, 27);
  closebutton->Anchors = ui::akTop | ui::akRight;
  Load = BottomPanel->Add<ui::TButton>();
  Load->Hide();

  Ins = Add<ui::TMemo>();
  Ins->ReadOnly = true;
  Ins->ScrollBars = ui::ssVertical;
  Ins->Align = ui::alClient;
  InsHtml = Add<ui::TWebBrowser>();
  InsHtml->Align = ui::alClient;
  InsHtml->Hide();

  yes->OnClick = [this] { yesClick(); };
  closebutton->OnClick = [this] { closebuttonClick(); };
  Load->OnClick = [this] { LoadClick(); };
}

void TForm12::PrepareInstruction(const rtl::AnsiString& ins, int htmlMode) {
  const run::TestFont& test = program_.State.Font;
  ui::TFont& font = *Ins->Font;
  // With no font name in the test, the memo keeps its name, colour and size.
  if (!test.TextFontName.empty()) {
    font.Name = test.TextFontName;
    font.Color = ui::clBlack;
    font.Size = test.TextFontSize;
  }
  // The styles only ever add to the memo's font.
  AddTestFontStyles(font, test);
  Ins->Text = InstructionLines(ins);
  if (htmlMode == 1) {
    InsHtml->Show();
    Ins->Hide();
    // The memo text must be set first: the click runs LoadClick, which passes that text to the
    // browser.
    Load->Click();
  }
}

// Only a ticked box lets the run start.
void TForm12::yesClick() { program_.Form2->AllowStart(yes->Checked()); }

void TForm12::closebuttonClick() { Close(); }

// The browser gets the text as the memo holds it, already split into lines.
void TForm12::LoadClick() { program_.Form3->LoadHtmlIntoBrowser(Ins->Text, *InsHtml); }

}  // namespace shell
