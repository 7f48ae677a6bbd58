// Every bundled demo test answered through to its end, one answer on every panel it shows.
#include <QFontMetrics>
#include <QListWidget>

#include <clocale>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "formats/protocol_files.h"
#include "rtl/clock.h"
#include "rtl/convert.h"
#include "rtl/files.h"
#include "support/run_fixture.h"
#include "support/screenshot.h"
#include "support/wait.h"
#include "windows/Unit1.h"
#include "windows/Unit12.h"
#include "windows/Unit6.h"

namespace shell::testing {
namespace {

// Always the first choice: the draw per theme keeps the file's order.
class FirstChoice : public rtl::RandomGenerator {
 public:
  // Seeding is ignored, so nothing a caller reseeds with can change what Next returns.
  void Reseed(std::uint64_t) override {}
  // Every bound gives 0, so each draw picks its first option and a shuffle or reduction always
  // lands on the same questions.
  int Next(int) override { return 0; }
};

// The tests that loop over several demos call TearDown and SetUp themselves after each one, so
// every demo starts from a fresh fixture.
class DemoRunTest : public RunTest {
 protected:
  // The test run to its end at a fixed moment, every draw taking its first choice, every question
  // answered by PutSomeAnswer.
  void RunAnsweredTheSameWay(const char* test) {
    // The generator and the clock are replaced before StartDemoRun, so the question draw and the
    // protocol's timestamp (15.01.2027 08:00:00 in every golden header) already use them. The
    // previous generator is kept so it can be put back afterwards.
    std::unique_ptr<rtl::RandomGenerator> previous =
        rtl::SetRandomGenerator(std::make_unique<FirstChoice>());
    rtl::SetClockSource([] { return LocalTime(2027, 1, 15, 8, 0, 0); });
    StartDemoRun(test);
    // The loop ends when the testing window closes or the run reports it is finished. Each pass
    // answers the current question and then moves on with Next.
    while (form3().Visible() && !state().RunFinished) {
      PutSomeAnswer(*program);
      form3().Next->Click();
    }
    // Both overrides are undone in the reverse order of setting, so the next demo in a loop starts
    // with the earlier generator.
    rtl::SetClockSource({});
    rtl::SetRandomGenerator(std::move(previous));
  }
};

// Each of the five bundled demos is started, answered question by question and checked for a saved
// protocol. The fixture is reset at the end of every pass.
TEST_F(DemoRunTest, EveryDemoTestRunsThroughAllItsQuestions) {
  for (const char* test :
       {"География/Страны и столицы", "Информатика/Основы информатики", "Опросы/Школьная столовая",
        "Психология/Профориентация", "Психология/Темперамент"}) {
    SCOPED_TRACE(test);
    StartDemoRun(test);
    ASSERT_TRUE(form3().Visible());

    // The count is read once at the start, and the loop also stops early if the run finishes
    // before reaching it.
    const int count = state().voprosy.Count();
    for (int question = 0; question < count && !state().RunFinished; ++question) {
      // CurIndex must equal the loop counter on each pass, so no question is skipped or repeated.
      ASSERT_EQ(state().CurIndex, question);
      // Pictures and sounds of the demo are there and load.
      EXPECT_TRUE(!form3().PictureShown || form3().image->Picture().Width() > 0);
      // This is an implication: a hidden audio panel passes, and a visible one needs its media
      // opened.
      EXPECT_TRUE(!form3().AudioPanel->Visible() || form3().media->Opened());
      PutSomeAnswer(*program);
      form3().Next->Click();
    }
    EXPECT_TRUE(state().RunFinished);
    // Every box raised during the run must be a plain message dialog, and a failure prints its
    // text.
    for (const auto& box : dialogs->Boxes())
      EXPECT_TRUE(box.messageDialog) << rtl::ToUtf8(box.text);
    // The protocol in the testing window's place, saved; one line per question, each carrying
    // its number, then the end lines.
    EXPECT_FALSE(form3().Visible());
    EXPECT_TRUE(form4().Visible());
    // Exactly one file is expected in the results folder, which is the single protocol this run
    // saved.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(DiskPath("Результаты")),
                            std::filesystem::directory_iterator()),
              1);
    const ui::TStrings& report = *form4().Report->Items;
    // Indexes 0 to 4 hold the header (title, blank, name, group, blank), and question lines take 5
    // to 4+count, with end lines after them. For 8 questions the question lines are 5 to 12, so
    // the report needs more than 13 lines.
    ASSERT_GT(report.Count(), 5 + count);
    for (int question = 1; question <= count; ++question) {
      // The object attached to each question line holds that question's 1-based number.
      EXPECT_EQ(report.GetObject(4 + question), question);
      const rtl::AnsiString start = "Вопрос № "_a + rtl::IntToStr(question) + " = ";
      // Pos is 1-based, so 1 means the line starts with the prefix.
      EXPECT_EQ(rtl::Pos(start, report.Get(4 + question)), 1);
    }
    // Only for type "M" tests must SB_Last hold one entry per question.
    if (state().TypeTest == "M") {
      EXPECT_EQ(state().SB_Last.Count(), count);
    }
    TearDown();
    SetUp();
  }
}

TEST_F(DemoRunTest, DemoTestWithAnExitPasswordIsLeftOnlyWithIt) {
  StartDemoRun("География/Страны и столицы");
  ASSERT_TRUE(form3().Visible());
  // Only the exact lowercase password ends the run. An empty entry and one differing only in case
  // must leave endCode unset.
  for (const char* typed : {"", "Выход", "выход"}) {
    SCOPED_TRACE(typed);
    LeaveWithPassword(*form3().ExitButton, typed);
    EXPECT_EQ(endCode.has_value(), std::string(typed) == "выход");
  }
}

// A demo test answered by PutSomeAnswer on every question, and what its run gives.
struct GoldenRun {
  const char* test;
  // report, hidden and scales are compared with Report, Hide_Report and MTestReport. An empty
  // scales means MTestReport is not checked.
  std::vector<std::string> report, hidden, scales;
  // This lets gtest print a run by its demo name instead of its bytes.
  friend void PrintTo(const GoldenRun& g, std::ostream* out) { *out << g.test; }
};

const GoldenRun kGoldenRuns[] = {
    // Every draw 0: the shuffle exchanges each first item with itself, the reduction to four
    // takes out the first two questions.
    {"Информатика/Основы информатики",
     {"Результаты тестирования по тесту: Основы информатики от (15.01.2027\\08:00:00)",
      "",
      "Ф.И.О = Иванов Иван",
      "Группа = 9Б",
      "",
      "Вопрос № 1 = неверно ( 0% ) [0]",
      "Вопрос № 2 = верно ( 50% ) [1]",
      "Вопрос № 3 = неверно ( 0% ) [0]",
      "Вопрос № 4 = неверно ( 0% ) [0]",
      "",
      "Количество вопросов = 4",
      "Верные ответы = 1",
      "Неверные ответы = 3",
      "",
      "Количество баллов = 1",
      "Баллы в процентах = 12 %",
      "",
      "ОЦЕНКА = 0,60",
      "",
      "ПОРОГ ДЛЯ ЗАЧЁТА = 3 (значение в баллах)",
      "РЕЗУЛЬТАТ: НЕЗАЧТЕНО!"},
     {"Результаты тестирования по тесту: Основы информатики", "", "Ф.И.О = Иванов Иван",
      "Группа = 9Б", "", "", "Количество вопросов = 4"},
     {}},
    {"Психология/Темперамент",
     {"Результаты тестирования по тесту: Темперамент от (15.01.2027\\08:00:00)", "",
      "Ф.И.О = Иванов Иван", "Группа = 9Б", "",
      // Weighed, not judged: the percent stays 0, the points are the weight of "Да".
      "Вопрос № 1 = неверно ( 0% ) [2]", "Вопрос № 2 = неверно ( 0% ) [2]",
      "Вопрос № 3 = неверно ( 0% ) [2]", "Вопрос № 4 = неверно ( 0% ) [2]",
      "Вопрос № 5 = неверно ( 0% ) [2]", "", "Количество вопросов = 5", "Верные ответы = 0",
      "Неверные ответы = 5", "", "Количество баллов = 10", "Баллы в процентах = 0 %", "",
      "ОЦЕНКА = 0,00"},
     {"Результаты тестирования по тесту: Темперамент", "", "Ф.И.О = Иванов Иван", "Группа = 9Б", "",
      "", "Количество вопросов = 5"},
     {}},
    {"Опросы/Школьная столовая",
     {"Результаты тестирования по тесту: Школьная столовая от (15.01.2027\\08:00:00)", "",
      "Имя (можно не настоящее) = Иванов Иван", "Класс = 9Б", "", "Вопрос № 1 = 1",
      "Вопрос № 2 = 1", "Вопрос № 3 = ответ", "", "Количество вопросов = 3"},
     {"Результаты тестирования по тесту: Школьная столовая", "",
      "Имя (можно не настоящее) = Иванов Иван", "Класс = 9Б", "", "Вопрос № 1 = Каждый день",
      "Вопрос № 2 = Вкусная еда", "Вопрос № 3 = ответ", "", "Количество вопросов = 3"},
     {}},
    {"Психология/Профориентация",
     {"Результаты тестирования по тесту: Профориентация от (15.01.2027\\08:00:00)", "",
      "Ф.И.О = Иванов Иван", "Группа = 9Б", "", "Вопрос № 1 = неверно ( 0% ) [0]",
      "Вопрос № 2 = неверно ( 0% ) [0]", "Вопрос № 3 = неверно ( 0% ) [0]", "",
      "Количество вопросов = 3", "Верные ответы = 0", "Неверные ответы = 3", "",
      "Количество баллов = 0", "Баллы в процентах = 0 %", "", "ОЦЕНКА = 0,00"},
     {"Результаты тестирования по тесту: Профориентация", "", "Ф.И.О = Иванов Иван", "Группа = 9Б",
      "", "", "Количество вопросов = 3"},
     // The first option of each question: 2 for "Техника" three times.
     {"Результаты тестирования по тесту: Профориентация", "", "Ф.И.О = Иванов Иван", "Группа = 9Б",
      "", "Техника=6", "Природа=0", "Искусство=0", "Люди=0"}},
};

TEST_F(DemoRunTest, EachDemoTestAnsweredTheSameWayGivesItsGoldenLines) {
  // Grades in the goldens use a decimal comma ("0,60"), so the Russian UTF-8 locale must exist; if
  // it does not, the test stops here.
  ASSERT_NE(std::setlocale(LC_ALL, "ru_RU.UTF-8"), nullptr);
  for (const GoldenRun& golden : kGoldenRuns) {
    SCOPED_TRACE(golden.test);
    RunAnsweredTheSameWay(golden.test);
    ASSERT_TRUE(form4().Visible());
    EXPECT_EQ(Utf8Lines(*form4().Report->Items), golden.report);
    EXPECT_EQ(Utf8Lines(form4().Hide_Report), golden.hidden);
    // Only the profile demo lists scale totals, such as Техника=6 from three first options worth 2
    // each.
    if (!golden.scales.empty()) {
      EXPECT_EQ(Utf8Lines(*form4().MTestReport->Items), golden.scales);
    }
    // The next golden run needs a fresh fixture with its own results folder and forms.
    TearDown();
    SetUp();
  }
  std::setlocale(LC_ALL, "C");
}

TEST_F(DemoRunTest, TheGeographyDemoEndsWithItsGoldenProtocolSavedAsAProtocolFile) {
  ASSERT_NE(std::setlocale(LC_ALL, "ru_RU.UTF-8"), nullptr);
  RunAnsweredTheSameWay("География/Страны и столицы");

  ASSERT_TRUE(form4().Visible());
  const std::vector<std::string> golden = {
      "Результаты тестирования по тесту: Страны и столицы от (15.01.2027\\08:00:00)",
      "",
      "Фамилия и имя = Иванов Иван",
      "Класс = 9Б",
      "",
      "Вопрос № 1 = верно ( 50% ) [1]",
      "Вопрос № 2 = неверно ( 0% ) [0]",
      "Вопрос № 3 = неверно ( 0% ) [0]",
      "Вопрос № 4 = неверно ( 0% ) [0]",
      "Вопрос № 5 = верно ( 100% ) [1]",
      "Вопрос № 6 = неверно ( 0% ) [0]",
      "Вопрос № 7 = неверно ( 0% ) [0]",
      "Вопрос № 8 = неверно ( 0% ) [0]",
      "",
      "Количество вопросов = 8",
      "Верные ответы = 2",
      "Неверные ответы = 6",
      "",
      "Количество баллов = 2",
      "Баллы в процентах = 18 %",
      "",
      "Материал нужно повторить.",
      "",
      "Результаты тестирования по темам:",
      "Столицы = 1",
      "Карты и флаги = 1",
      "",
      "ОЦЕНКА = 0,90",
      "",
      "ПОРОГ ДЛЯ ЗАЧЁТА = 60%",
      "РЕЗУЛЬТАТ: НЕЗАЧТЕНО!",
  };
  EXPECT_EQ(Utf8Lines(*form4().Report->Items), golden);
  EXPECT_EQ(Utf8Lines(form4().Hide_Report),
            (std::vector<std::string>{"Результаты тестирования по тесту: Страны и столицы", "",
                                      "Фамилия и имя = Иванов Иван", "Класс = 9Б", "", "",
                                      "Количество вопросов = 8"}));
  // The caption repeats the ОЦЕНКА value from the report, 0,90.
  EXPECT_EQ(rtl::ToUtf8(form4().Label2->Caption()), "Оценка за тест = 0,90");
  ASSERT_EQ(form4().Series1->Count(), 2);
  // The two chart slices are the score percent and its remainder: 18 from "Баллы в процентах = 18
  // %" and 100 − 18 = 82.
  EXPECT_EQ(form4().Series1->Value(0), 18);
  EXPECT_EQ(form4().Series1->Value(1), 82);
  // The demo's test saves the protocol file, which decodes to the same lines.
  std::string text = ReadFile("Результаты/Иванов Иван_Страны и столицы_15.01.2027.qvl");
  // The routine works in place on the saved bytes and turns them back into plain text, which must
  // equal the golden report line for line.
  formats::protocol::ScrambleProtocolText(text.data(), text.size());
  rtl::TStringList decoded;
  decoded.SetText(text);
  EXPECT_EQ(Utf8Lines(decoded), golden);
  // Pending events are handled first so the screenshot shows the form fully painted.
  ui::Application->ProcessMessages();
  EXPECT_TRUE(ui::testing::SaveScreenshot(form4(), QUIVORA_BINARY_DIR "/protocol_form4.png"));
  std::setlocale(LC_ALL, "C");
}

// The protocol page of a test that colours wrong lines, as the pupil opens it after the end.
TEST_F(DemoRunTest, TheGeographyProtocolPageShowsEveryLineOnItsRowAndTheWrongOnesRed) {
  RunAnsweredTheSameWay("География/Страны и столицы");
  ASSERT_TRUE(form4().Visible());
  ui::TListBox& report = *form4().Report;
  int draws = 0;
  // The form's own draw handler is kept and wrapped, so rows paint as usual while every call is
  // counted.
  ui::TDrawItemEvent draw = report.OnDrawItem;
  report.OnDrawItem = [&](int index, ui::TCanvas& canvas, const ui::TRect& rect,
                          ui::TOwnerDrawState state) {
    ++draws;
    draw(index, canvas, rect, state);
  };
  // Switching to the protocol page is what makes the list paint its rows.
  form4().pages->ActivePage = form4().TabSheet2;
  ASSERT_TRUE(ui::testing::ProcessEventsUntilSettled(draws));

  auto* list = static_cast<QListWidget*>(report.Widget());
  // Every row is expected to be exactly one font line high.
  const int lineHeight = QFontMetrics(list->font()).height();
  EXPECT_EQ(report.ItemHeight(), lineHeight);
  // The viewport is captured once, and every row is then checked against this single image.
  const QImage shot = list->viewport()->grab().toImage();
  int shown = 0;
  for (int i = 0; i < report.Items->Count(); ++i) {
    SCOPED_TRACE(rtl::ToUtf8(report.Items->Get(i)));
    const QRect row = list->visualItemRect(list->item(i));
    // Rows are stacked from the top with no gaps: row 3 starts at 3 × lineHeight.
    EXPECT_EQ(row.top(), i * lineHeight);
    EXPECT_EQ(row.height(), lineHeight);
    // A row reaching past the captured image is still checked for geometry but not for pixels.
    if (row.bottom() >= shot.height()) continue;
    ++shown;
    int red = 0, ink = 0;
    for (int y = row.top(); y <= row.bottom(); ++y)
      for (int x = 0; x < shot.width(); ++x) {
        const QColor c(shot.pixel(x, y));
        // A pixel counts as red when red is above 150 and green and blue are both below 90.
        if (c.red() > 150 && c.green() < 90 && c.blue() < 90) ++red;
        // Any pixel darker than lightness 200 counts as ink, whether it is text or red.
        if (c.lightness() < 200) ++ink;
      }
    const bool wrong = rtl::Contains(report.Items->Get(i), "неверно"_a);
    // Red may appear only on lines containing "неверно", and every such line must show some.
    EXPECT_EQ(red > 0, wrong);
    // Empty lines must stay blank, and lines with text must show ink.
    EXPECT_EQ(ink > 0, !report.Items->Get(i).empty());
  }
  // The geography protocol has 31 lines, and at least 20 of them must be fully visible.
  EXPECT_GE(shown, 20);
  // Painted again, the page is the same and asks for no further paint.
  draws = 0;
  // Only events already due are run, so a handler that keeps asking for repaints would show up as
  // draws.
  ASSERT_TRUE(ui::testing::ProcessEventsAlreadyDue());
  EXPECT_EQ(draws, 0);
  // A repaint must reproduce the first capture exactly.
  EXPECT_EQ(list->viewport()->grab().toImage(), shot);
  EXPECT_TRUE(ui::testing::SaveScreenshot(form4(), QUIVORA_BINARY_DIR "/protocol_lines_form4.png"));
}

}  // namespace
}  // namespace shell::testing
