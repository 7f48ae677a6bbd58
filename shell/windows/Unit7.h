// The answer review window: for one question of the run that ended, its text, the answer the
// taker gave, the right answer and its explanation, on four tabs.
#pragma once

#include <vector>

#include "rtl/text.h"
#include "run/run_state.h"
#include "ui/forms.h"
#include "ui/pagecontrol.h"
#include "ui/stdctrls.h"

namespace shell {

class ShellProgram;

class TForm7 : public ui::TForm {
 public:
  explicit TForm7(ShellProgram& program);

  ui::TPageControl* pages;
  ui::TTabSheet* tab1;  // "Текст вопроса"
  ui::TTabSheet* tab2;  // "Ваш ответ"
  ui::TTabSheet* tab3;  // "Верный ответ"
  ui::TTabSheet* tab4;  // "Объяснение верного ответа"
  ui::TMemo* vopros;
  ui::TMemo* YourAnswer;
  ui::TMemo* otvet;
  ui::TMemo* obver;
  ui::TButton* cl;  // "Закрыть"

  // The test's font on the four tabs' texts.
  void ApplyTestFont(const run::TestFont& font, ui::TColor color);
  // Fills the tabs for the protocol line and shows the review modally; a line that names no
  // question of the run, or a test that cannot be read, shows nothing.
  void ReviewLine(const rtl::AnsiString& line);
  void ShowGivenAnswer(const rtl::AnsiString& key);
  void clClick();

 private:
  void FillQuestion(int number);

  ShellProgram& program_;
  run::RunState& run_;
};

}  // namespace shell
