/*
 * Builds the answer review window and fills it from one line of the run's protocol. The
 * constructor picks one of two layouts by `program.Packed()` and adds four read-only memo tabs and
 * a close button. `ReviewLine` parses the line, sets the caption and the given answer, and, when
 * the line carries a question number, lets `FillQuestion` read the question, right answer and
 * explanation from the test that `TestSource` loads. The window shares `run_` with the program:
 * `voprosy`, `TestVersion` and `YourAnswers` are read, and `RawQuestionText` is written.
 */
#include "windows/Unit7.h"

#include <algorithm>
#include <stdexcept>

#include "formats/crypt_mem_ini_file.h"
#include "formats/test_file_model.h"
#include "program/shell_program.h"
#include "rtl/errors.h"
#include "run/answer_review.h"
#include "run/test_source.h"
#include "windows/test_font.h"

namespace shell {

namespace key = formats::testfile;
using rtl::AnsiString;

namespace {

// The window's client area, its font and its button; the packed shell's window is smaller.
struct ReviewLayout {
  // Client size in pixels; the width is only a minimum, since the constructor widens it to fit the
  // tabs.
  int width, height;
  const char* fontName;
  int fontPoints;
  int buttonWidth, buttonHeight;
  int buttonPoints;  // 0: the window's font
};
constexpr ReviewLayout kTestShellReview{519, 326, "Tahoma", 11, 97, 27, 11};    // 14 and 15 px
constexpr ReviewLayout kPackedReview{397, 249, "MS Sans Serif", 8, 75, 25, 0};  // 11 px

// One text for all the lines: adding them one by one rewrites the memo each time.
void SetLines(ui::TMemo& memo, const std::vector<AnsiString>& lines) {
  memo.Text = rtl::Join(lines, "\r\n");
}

}  // namespace

// `run_` is a reference to the program's own `State`, so what `FillQuestion` stores in
// `RawQuestionText` stays in the run after the window closes.
TForm7::TForm7(ShellProgram& program) : program_(program), run_(program.State) {
  BorderStyle = ui::bsSingle;
  BorderIcons = ui::biSystemMenu;
  Position = ui::poMainFormCenter;
  const ReviewLayout& layout = program.Packed() ? kPackedReview : kTestShellReview;
  Font->Name = layout.fontName;
  Font->Size = layout.fontPoints;

  pages = Add<ui::TPageControl>();
  // Each call adds a tab whose read-only memo fills it, and stores the memo through the reference,
  // so `vopros`, `YourAnswer`, `otvet` and `obver` are set by the end of the constructor.
  auto page = [&](const AnsiString& caption, ui::TMemo*& memo) {
    ui::TTabSheet* tab = pages->AddPage(caption);
    memo = tab->Add<ui::TMemo>();
    memo->ReadOnly = true;
    memo->ScrollBars = ui::ssVertical;
    memo->Align = ui::alClient;
    return tab;
  };
  tab1 = page("Текст вопроса"_a, vopros);
  tab2 = page("Ваш ответ"_a, YourAnswer);
  tab3 = page("Верный ответ"_a, otvet);
  tab4 = page("Объяснение верного ответа"_a, obver);

  // Wider than on Windows when the fonts that stand in for the window's need it for the tabs.
  const int width = std::max(layout.width, pages->TabsWidth() + 8);
  const int height = layout.height;
  SetBounds(0, 0, width, height);
  // A 4 px margin on each side, with 45 px left below for the button; for example, 519 by 326
  // gives pages of 511 by 281.
  pages->SetBounds(4, 4, width - 8, height - 45);

  cl = Add<ui::TButton>();
  cl->Caption = "Закрыть"_a;
  if (layout.buttonPoints > 0) cl->Font->Size = layout.buttonPoints;
  // The bottom-right corner sits 8 px inside the window; with the test shell's layout the button
  // starts at 414, 291.
  cl->SetBounds(width - 8 - layout.buttonWidth, height - 8 - layout.buttonHeight,
                layout.buttonWidth, layout.buttonHeight);
  cl->OnClick = [this] { clClick(); };
}

void TForm7::ApplyTestFont(const run::TestFont& font, ui::TColor color) {
  ApplyTestFontTo({vopros, YourAnswer, otvet, obver}, font, color);
}

void TForm7::ReviewLine(const AnsiString& line) {
  bool ready = false;
  // `ready` becomes true only as the last step, so if any step before it raises an error inside
  // the lambda, nothing is shown.
  rtl::DropErrors([&] {
    const std::optional<run::ReviewedLine> reviewed = run::ReviewedLineOf(line);
    if (!reviewed) return;
    Caption = reviewed->key;
    ShowGivenAnswer(reviewed->key);
    // A line without a question number still shows the window, with only the caption and the given
    // answer filled.
    if (reviewed->number) FillQuestion(*reviewed->number);
    ready = true;
  });
  if (!ready) return;
  pages->ActivePage = tab1;
  ShowModal();
}

// The number is 1-based; 0, or a number above the count of questions, throws before the test file
// is loaded.
void TForm7::FillQuestion(int number) {
  if (number < 1 || number > run_.voprosy.Count())
    throw std::out_of_range("no such question in the run");
  formats::TCryptMemIniFile test;
  // The test is loaded again on every review, into a fresh `TCryptMemIniFile`.
  program_.TestSource->Load(test);
  const AnsiString section = run_.voprosy[number - 1];
  // In other versions the stored text is used as it is, and the memo's current text is kept when
  // the key is absent. In the version with line breaks, '#' separates lines: "a#b" becomes two
  // lines.
  if (run_.TestVersion != key::kVersionWithLineBreaks) {
    vopros->Text = test.ReadString(section, key::kVopros, vopros->Text());
  } else {
    run_.RawQuestionText = test.ReadString(section, key::kVopros, run_.RawQuestionText);
    SetLines(*vopros, rtl::Split(run_.RawQuestionText, '#'));
  }
  SetLines(*otvet, run::RightAnswerLines(test, section));
  // `ReviewLine` calls `ShowGivenAnswer` before `FillQuestion`, so for an area question this
  // clearing removes the given answer that was just shown.
  if (key::AnswerTypeOf(test.ReadInteger(section, key::kTypeOtvet, 0)) == key::AnswerType::Area)
    YourAnswer->Clear();
  const AnsiString explanation = test.ReadString(section, key::kObver, "");
  // An empty explanation shows a placeholder and disables the memo.
  obver->Text = explanation.empty() ? "отсутствует"_a : explanation;
  obver->Enabled = !explanation.empty();
}

void TForm7::ShowGivenAnswer(const AnsiString& key) {
  SetLines(*YourAnswer, run::GivenAnswerLines(run_.YourAnswers, key));
}

void TForm7::clClick() { Close(); }

}  // namespace shell
