// The run's countdowns: the whole test's (Timer) ends the run when it runs out, the shown
// question's (Timerv) fills in an answer and presses "Далее->" for the taker.
#include <vector>

#include "program/shell_program.h"
#include "rtl/convert.h"
#include "ui/application.h"
#include "windows/Unit10.h"
#include "windows/Unit13.h"
#include "windows/Unit14.h"
#include "windows/Unit15.h"
#include "windows/Unit3.h"

namespace shell {

namespace {

// Sets a flag for the time of a scope.
struct Busy {
  explicit Busy(bool& flag) : flag_(flag) { flag_ = true; }
  ~Busy() { flag_ = false; }
  bool& flag_;
};

}  // namespace

// Each tick shows the count before it goes down; the run ends on the tick that shows 0 : 0.
// While "Далее->" is being handled the expiry waits for the first tick after it.
void TForm3::TimerTimer() {
  std::int64_t& left = run_.TestSecondsLeft;
  ttt->Caption = rtl::CountdownText(left);
  --left;
  if (left >= 0 || scoring_ || run_.RunFinished) return;
  Timer->Enabled = false;
  FinishRun(run::EndKind::TimeOut);
}

// The question's time ran out: the answer is filled in and "Далее->" pressed, unless the
// press is already being handled or the taker moved on while the answer was filled in (a
// question shown afresh restarts the count).
void TForm3::TimervTimer() {
  ttt->Caption = rtl::CountdownText(run_.QuestionSecondsLeft);
  --run_.QuestionSecondsLeft;
  if (run_.QuestionSecondsLeft >= 0 || scoring_ || forcing_ || run_.RunFinished) return;
  {
    Busy forcing(forcing_);
    ForceAnswer();
  }
  if (run_.QuestionSecondsLeft < 0 && !run_.RunFinished) Next->Click();
  run_.MatchTimedOut = false;
  run_.GalleryTimedOut = false;
}

// The answer that a question whose time ran out is scored with: every option ticked, the
// matching check skipped, the point (1, 1) clicked, the gallery's one entry "0"; the
// question's dialogs closed.
void TForm3::ForceAnswer() {
  for (ui::TCheckListBox* options : {Varianty, MV})
    for (int i = 0; i < options->Items->Count(); ++i) {
      ui::Application->ProcessMessages();
      if (run_.QuestionSecondsLeft >= 0) return;  // another question is shown now
      options->Checked[i] = true;
    }
  if (soot->Visible()) run_.MatchTimedOut = true;
  if (OblastPanel->Visible()) {
    if (program_.Form14->Visible()) program_.Form14->Close();
    run_.PointChosen = true;
    run_.ClickX = 1;
    run_.ClickY = 1;
  }
  if (GalleryPanel->Visible()) {
    run_.ImgOtvets.Clear();
    run_.ImgOtvets.Add("0");
    run_.GalleryTimedOut = true;
  }
  for (ui::TForm* dialog :
       std::vector<ui::TForm*>{program_.Form15.get(), program_.Form10.get(), program_.Form13.get()})
    if (dialog->Visible()) dialog->Close();
}

}  // namespace shell
