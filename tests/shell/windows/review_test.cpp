// The answer review, opened by a click on a line of the protocol list after a run.
#include <QListWidget>
#include <QTest>

#include <string>
#include <vector>

#include "support/run_fixture.h"
#include "support/screenshot.h"
#include "windows/Unit7.h"

namespace shell::testing {
namespace {

using Lines = std::vector<std::string>;

// The first question has an explanation (Obver); the second has two right options and none.
std::string ReviewedTest(const std::string& settings) {
  return "[Questions]\n" + settings +
         "[В1]\nVopros=Столица Франции?\nNumberOtvet=3\n1=Лион\n2=Париж\n3=Ницца\n"
         "TrueOtvet=2\nBall=1\nObver=Париж - столица с 508 года.\n"
         "[В2]\nVopros=Какие реки текут в Европе?\nNumberOtvet=3\n1=Дунай\n2=Нил\n3=Рейн\n"
         "TrueOtvet=1,3\nBall=1\n";
}

// What a review showed while it was open.
struct Review {
  // Stays false when no review window is shown modally.
  bool shown = false;
  std::string caption;
  Lines question, given, right;
  std::string explanation;
  bool explanationEnabled = false;
  bool onFirstTab = false;
};

class ReviewTest : public RunTest {
 protected:
  TForm7& review() const { return *program->Form7; }

  // Ticks the first option of each question: Лион (wrong), then Дунай (half right).
  void RunToTheEnd(const std::string& settings) {
    OpenAndStart(ReviewedTest(settings));
    AnswerFirstOptions();
    ASSERT_TRUE(form4().Visible());
  }

  // Clicks the protocol line that starts with prefix, as the taker would.
  Review ClickLine(const std::string& prefix) {
    // The first line starting with prefix is found with rfind(prefix, 0).
    const Lines lines = Utf8Lines(*form4().Report->Items);
    int index = 0;
    while (index < int(lines.size()) && lines[index].rfind(prefix, 0) != 0) ++index;
    EXPECT_LT(index, int(lines.size())) << prefix;
    Review seen;
    // Registered before the click, so it runs while the review is modal; it records what is shown
    // and then closes the window.
    dialogs->OnNextModal([&](ui::TForm& form) {
      // Any other modal window is ignored, which leaves shown false.
      if (&form != &review()) return;
      seen.shown = true;
      seen.caption = rtl::ToUtf8(review().Caption());
      seen.question = Utf8Lines(*review().vopros->Lines);
      seen.given = Utf8Lines(*review().YourAnswer->Lines);
      seen.right = Utf8Lines(*review().otvet->Lines);
      seen.explanation = rtl::ToUtf8(review().obver->Text());
      seen.explanationEnabled = review().obver->Enabled();
      seen.onFirstTab = review().pages->ActivePage() == review().tab1;
      // The third tab is selected only for the screenshot, after onFirstTab has been recorded.
      review().pages->ActivePage = review().tab3;
      ui::testing::SaveScreenshot(review(), QUIVORA_BINARY_DIR "/review_form7.png");
      review().cl->Click();
    });
    auto& list = *static_cast<QListWidget*>(form4().Report->Widget());
    // The protocol list is on TabSheet2, so that page is made active before the click.
    form4().pages->ActivePage = form4().TabSheet2;
    // Scrolled into view so that the row's rectangle is on screen for the click.
    list.scrollToItem(list.item(index));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                      list.visualItemRect(list.item(index)).center());
    return seen;
  }
};

TEST_F(ReviewTest, AQuestionLineOpensItsReviewWithTheGivenAndTheRightAnswer) {
  RunToTheEnd("Protocol=da\n");
  const Review second = ClickLine("Вопрос № 2");
  EXPECT_TRUE(second.shown);
  EXPECT_EQ(second.caption, "Вопрос № 2");
  EXPECT_EQ(second.question, Lines{"Какие реки текут в Европе?"});
  EXPECT_EQ(second.given, Lines{"Дунай"});
  EXPECT_EQ(second.right, (Lines{"Дунай", "Рейн"}));
  // A missing explanation shows a placeholder in a disabled control.
  EXPECT_EQ(second.explanation, "отсутствует");
  EXPECT_FALSE(second.explanationEnabled);
  EXPECT_TRUE(second.onFirstTab);
  EXPECT_FALSE(review().Visible());

  // Opening another line replaces the whole content with that question's answers.
  const Review first = ClickLine("Вопрос № 1");
  EXPECT_EQ(first.caption, "Вопрос № 1");
  EXPECT_EQ(first.given, Lines{"Лион"});
  EXPECT_EQ(first.right, Lines{"Париж"});
  EXPECT_EQ(first.explanation, "Париж - столица с 508 года.");
  EXPECT_TRUE(first.explanationEnabled);
}

TEST_F(ReviewTest, NoReviewWithoutTheTestsLeaveOrFromALineThatIsNoQuestion) {
  struct Case {
    const char* settings;
    const char* line;
  };
  // No Protocol key and Protocol=net give no review, and neither do non-question lines.
  for (const Case& c :
       {Case{"", "Вопрос № 1"}, Case{"Protocol=net\n", "Вопрос № 1"},
        Case{"Protocol=da\n", "Количество вопросов"}, Case{"Protocol=da\n", "Ф.И.О"}}) {
    SCOPED_TRACE(std::string(c.settings) + c.line);
    RunToTheEnd(c.settings);
    EXPECT_FALSE(ClickLine(c.line).shown);
    // For both cases with settings, the question numbers outside the run's two are passed straight
    // to ReviewLine; neither adds a modal window.
    if (*c.settings) {
      // A line that names a question outside the run.
      const std::size_t modals = dialogs->ModalForms().size();
      review().ReviewLine("Вопрос № 3 = верно ( 100% ) [1]"_a);
      review().ReviewLine("Вопрос № 0 = верно ( 100% ) [1]"_a);
      EXPECT_EQ(dialogs->ModalForms().size(), modals);
    }
    // Resetting between cases gives each run a fresh program.
    TearDown();
    SetUp();
  }
}

}  // namespace
}  // namespace shell::testing
