// The countdowns of a timed run: what the bottom bar shows on each tick, the question's forced
// answer for every answer panel, and expiries that arrive while "Далее->" is being handled.
#include <functional>
#include <string>
#include <vector>

#include "support/run_fixture.h"
#include "windows/Unit13.h"
#include "windows/Unit14.h"

namespace shell::testing {
namespace {

using Lines = std::vector<std::string>;

std::string Question(const std::string& name, const std::string& keys) {
  return "[" + name + "]\nVopros=?\n" + keys;
}

class TimersTest : public RunTest {
 protected:
  TForm3& run() const { return form3(); }
  std::string Shown() const { return rtl::ToUtf8(run().ttt->Caption()); }
  std::string Caption() const { return rtl::ToUtf8(run().Label3->Caption()); }
  Lines ReportLines() const {
    Lines all = Utf8Lines(*form4().Report->Items);
    return Lines(all.begin() + 5, all.end());
  }
  // Ticks n times and gives what each tick showed.
  Lines TickTimes(ui::TTimer& timer, int n) {
    Lines shown;
    for (int i = 0; i < n; ++i) {
      timer.Tick();
      shown.push_back(Shown());
    }
    return shown;
  }
};

TEST_F(TimersTest, WholeTestOfOneMinuteEndsOnTheSixtyFirstTick) {
  OpenAndStart("[Questions]\nGeneralTime=da\nTime=1\n" + Question("В1", "TypeOtvet=1\n") +
               Question("В2", "TypeOtvet=1\n"));
  EXPECT_TRUE(run().Label3->Visible());
  EXPECT_TRUE(run().ttt->Visible());
  EXPECT_EQ(Caption(), "Время до окончания =");
  EXPECT_EQ(Shown(), "1 :  0");  // from the start, not only from the first tick
  EXPECT_EQ(TickTimes(*run().Timer, 2), (Lines{"1 :  0", "0 : 59"}));
  TickTimes(*run().Timer, 57);
  EXPECT_EQ(TickTimes(*run().Timer, 1), (Lines{"0 :  1"}));
  EXPECT_FALSE(state().RunFinished);
  EXPECT_EQ(TickTimes(*run().Timer, 1), (Lines{"0 :  0"}));
  EXPECT_TRUE(state().RunFinished);
  EXPECT_FALSE(run().Timer->Enabled());
}

TEST_F(TimersTest, LargeWholeTestTimeCountsInSixtyFourBits) {
  OpenAndStart("[Questions]\nGeneralTime=da\nTime=2147483647\n" + Question("В1", "TypeOtvet=1\n"));
  EXPECT_EQ(TickTimes(*run().Timer, 2), (Lines{"2147483647 :  0", "2147483646 : 59"}));
}

TEST_F(TimersTest, CountdownsFollowGeneralTimeAndEachQuestionsTime) {
  struct Case {
    const char* what;
    std::string settings, first, second;
    bool whole, perQuestion;
    Lines firstTicks;  // what the first question's ticks show before the one that forces it
    // The second question's countdown as it is shown, or null when it has none.
    const char* secondShown;
  } cases[] = {
      {"question time 5",
       "GeneralTime=net\n",
       "Time=5\n",
       "Time=2\n",
       false,
       true,
       {"0 :  5", "0 :  4", "0 :  3", "0 :  2", "0 :  1"},
       "0 :  2"},
      {"the test's time for a question without its own",
       "GeneralTime=net\nTime=3\n",
       "",
       "",
       false,
       true,
       {"0 :  3", "0 :  2", "0 :  1"},
       nullptr},
      {"second question without a limit",
       "GeneralTime=net\n",
       "Time=2\n",
       "Time=0\n",
       false,
       true,
       {"0 :  2", "0 :  1"},
       nullptr},
      {"first question without a limit",
       "GeneralTime=net\n",
       "Time=0\n",
       "Time=4\n",
       false,
       false,
       {},
       nullptr},
      {"other GeneralTime", "GeneralTime=yes\nTime=5\n", "Time=5\n", "", false, false, {}, nullptr},
      {"whole test of 0 minutes", "GeneralTime=da\nTime=0\n", "", "", false, false, {}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenAndStart("[Questions]\n" + c.settings +
                 Question("В1", "TypeOtvet=1\nKeyBoard=да\n" + c.first) +
                 Question("В2", "TypeOtvet=1\n" + c.second) + Question("В3", "TypeOtvet=1\n"));
    EXPECT_EQ(run().Timer->Enabled(), c.whole);
    EXPECT_EQ(run().Timerv->Enabled(), c.perQuestion);
    EXPECT_EQ(run().ttt->Visible(), c.whole || c.perQuestion);
    if (c.perQuestion) {
      EXPECT_EQ(Caption(), "Время на вопрос     =");
      EXPECT_EQ(Shown(), c.firstTicks.front());
      const int n = static_cast<int>(c.firstTicks.size());
      EXPECT_EQ(TickTimes(*run().Timerv, n), c.firstTicks);
      EXPECT_EQ(state().CurIndex, 0);
      // The tick that shows 0 : 0 presses "Далее->", and the next question's count (or none)
      // takes its place at once.
      run().Timerv->Tick();
      EXPECT_EQ(state().CurIndex, 1);
      EXPECT_EQ(ReportLines(), (Lines{"Вопрос № 1 = неверно ( 0% ) [0]"}));
      EXPECT_EQ(run().Timerv->Enabled(), c.secondShown != nullptr);
      EXPECT_EQ(run().ttt->Visible(), c.secondShown != nullptr);
      EXPECT_EQ(run().Label3->Visible(), c.secondShown != nullptr);
      if (c.secondShown) {
        EXPECT_EQ(Shown(), c.secondShown);
      }
    }
    TearDown();
    SetUp();
  }
}

// What each answer panel is scored with when the question's time runs out, whatever the taker
// had given.
TEST_F(TimersTest, ExpiredQuestionIsAnsweredForTheTakerOnEveryPanel) {
  struct Case {
    const char* what;
    std::string keys;
    std::function<void(TForm3&)> taker;
    Lines report;
    std::string settings = "";
    Lines scales = {};
  } cases[] = {
      {"choice: every option ticked",
       "NumberOtvet=3\n1=а\n2=б\n3=в\nTrueOtvet=1,2,3\nBall=3\n",
       [](TForm3& r) { r.Varianty->Checked[1] = true; },
       {"Вопрос № 1 = верно ( 100% ) [3]"}},
      {"area: the point (1, 1)",
       "TypeOtvet=6\nImg=схема.png\nBall=2\nLeft=0\nTop=0\nRight=2\nBottom=2\n",
       [this](TForm3&) {
         state().PointChosen = true;
         state().ClickX = 20;
         state().ClickY = 20;
       },
       {"Вопрос № 1 = верно ( 100% ) [2]"}},
      {"gallery: the entry 0",
       "TypeOtvet=5\nNumberOtvet=3\n1=a.png\n2=b.png\n3=c.png\nImgOtvet=2\nBall=1\n",
       [this](TForm3&) { state().ImgOtvets.Add("2"); },
       {"Вопрос № 1 = неверно ( 0% ) [0]"}},
      {"gallery of one picture is not refused",
       "TypeOtvet=5\nNumberOtvet=1\n1=a.png\nImgOtvet=1\nBall=1\n",
       [](TForm3&) {},
       {"Вопрос № 1 = неверно ( 0% ) [0]"}},
      {"matching: the check is skipped",
       "TypeOtvet=3\nVList=Кит&Орёл\nVOtvetStr=Кит&Орёл\nVSootStr=Зверь#&Птица#\n"
       "Slist=Зверь&Птица\n",
       [](TForm3&) {},
       {"Вопрос № 1 = неверно ( 0% ) [0]"}},
      {"typed: empty text taken",
       "TypeOtvet=1\nKeyBoard=Москва\n",
       [](TForm3&) {},
       {"Вопрос № 1 = неверно ( 0% ) [0]"}},
      {"phrase: empty text taken",
       "TypeOtvet=4\nNumberOtvet=1\n1=кот\nTextEnd=Кот спит\nBall=1\n",
       [](TForm3&) {},
       {"Вопрос № 1 = неверно ( 0% ) [0]"}},
      {"multi-scale: every option ticked",
       "TypeOtvet=7\nЧитать=2,-1\nСпорт=5-3\nПусто=\n",
       [](TForm3&) {},
       {"Вопрос № 1 = неверно ( 0% ) [0]"},
       "TypeTest=M\n[SList]\nУм=\nСила=\n",
       {"-1", "-1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* name : {"a.png", "b.png", "c.png", "схема.png"}) WritePicture(name, 30, 30);
    OpenAndStart("[Questions]\nGeneralTime=net\n" + c.settings +
                 Question("В1", "Time=1\n" + c.keys) + Question("В2", "TypeOtvet=1\nTime=9\n"));
    c.taker(run());
    TickTimes(*run().Timerv, 2);

    EXPECT_EQ(state().CurIndex, 1);
    EXPECT_EQ(ReportLines(), c.report);
    EXPECT_TRUE(dialogs->Boxes().empty()) << rtl::ToUtf8(dialogs->Boxes()[0].text);
    EXPECT_EQ(Utf8Lines(state().SB), c.scales);
    EXPECT_FALSE(state().MatchTimedOut);
    TearDown();
    SetUp();
  }
}

// The dialogs of the shown question close when its time runs out, and its answer is pressed
// from inside their loops.
TEST_F(TimersTest, ExpiryClosesTheOpenDialogOfTheQuestion) {
  WritePicture("схема.png", 30, 30);
  OpenAndStart("[Questions]\nGeneralTime=net\n" +
               Question("О1",
                        "TypeOtvet=6\nImg=схема.png\nTime=1\nLeft=0\nTop=0\nRight=2\n"
                        "Bottom=2\nBall=1\n") +
               Question("В2", "TypeOtvet=1\nTime=9\n"));
  bool closed = false;
  dialogs->OnNextModal([&](ui::TForm& dialog) {
    TickTimes(*run().Timerv, 2);
    closed = dialog.ModalResult() != ui::mrNone;
  });
  run().ImgDblClick();
  EXPECT_TRUE(closed);
  EXPECT_EQ(state().CurIndex, 1);
  EXPECT_EQ(ReportLines(), (Lines{"Вопрос № 1 = верно ( 100% ) [1]"}));
}

// Ticks inside the boxes of "Далее->" count down but do not act; the first tick after the
// handler takes the expiry, and the run ends once.
TEST_F(TimersTest, ExpiryDuringABoxOfNextWaitsForTheHandler) {
  // A refusal box: the question stays, and the next tick forces its answer.
  OpenAndStart("[Questions]\nGeneralTime=net\n" +
               Question("В1", "NumberOtvet=2\n1=а\n2=б\nTrueOtvet=1\nBall=1\nTime=2\n") +
               Question("В2", "TypeOtvet=1\nTime=9\n"));
  Lines during;
  dialogs->OnNextBox([&] { during = TickTimes(*run().Timerv, 4); });
  run().Next->Click();
  EXPECT_EQ(during, (Lines{"0 :  2", "0 :  1", "0 :  0", "0 : -1"}));
  EXPECT_EQ(state().CurIndex, 0);
  run().Timerv->Tick();
  EXPECT_EQ(state().CurIndex, 1);
  EXPECT_EQ(Shown(), "0 :  9");  // the next question's count
  EXPECT_EQ(ReportLines(), (Lines{"Вопрос № 1 = неверно ( 0% ) [0]"}));
  TearDown();
  SetUp();

  // The right-or-wrong box of the last question but one: the whole test's expiry inside it
  // ends the run on the first tick after the press, not inside it.
  OpenAndStart("[Questions]\nON=1\nGeneralTime=da\nTime=1\n" +
               Question("В1", "TypeOtvet=1\nKeyBoard=да\n") + Question("В2", "TypeOtvet=1\n") +
               Question("В3", "TypeOtvet=1\n"));
  TickTimes(*run().Timer, 59);
  run().otvet->Text = "да"_a;
  bool endedInside = true;
  dialogs->OnNextBox([&] {
    TickTimes(*run().Timer, 3);
    endedInside = state().RunFinished;
  });
  run().Next->Click();
  EXPECT_FALSE(endedInside);
  EXPECT_EQ(state().CurIndex, 1);
  EXPECT_FALSE(state().RunFinished);
  run().Timer->Tick();
  EXPECT_TRUE(state().RunFinished);
}

}  // namespace
}  // namespace shell::testing
