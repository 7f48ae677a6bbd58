// The end of a run through the real windows: the protocol window's labels, pie and lines, the
// automatic save, the statement and the manual save, and the end's single moment.
#include <QRect>
#include <QTest>

#include <clocale>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/protocol_files.h"
#include "rtl/clock.h"
#include "rtl/files.h"
#include "support/labels.h"
#include "support/run_fixture.h"
#include "support/screenshot.h"
#include "windows/Unit1.h"
#include "windows/Unit12.h"

namespace shell::testing {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Three choice questions: two wholly right, one half right (which counts as right).
std::string GradedTest(std::string_view keys) {
  // The caller's keys go into [Questions] before the ranges; the third question has two right
  // options, so ticking only the first gives half its points.
  return "[Questions]\nZachet=80\nZachetOptions=procent\nAvtorName=Петрова А.П.\n"
         "Discipline=Физика\n" +
         std::string(keys) +
         "[%]\n0-50=Повторите материал.\n40-100=Хороший результат.\n"
         "[В1]\nVopros=Первый?\nTypeOtvet=0\nNumberOtvet=2\n1=да\n2=нет\nTrueOtvet=1\nBall=2\n"
         "[В2]\nVopros=Второй?\nNumberOtvet=2\n1=да\n2=нет\nTrueOtvet=1\nBall=2\n"
         "[В3]\nVopros=Третий?\nNumberOtvet=2\n1=да\n2=тоже да\nTrueOtvet=1,2\nBall=2\n";
}

// Fixture with the run clock fixed; Caption converts to UTF-8 so the expectations can be written
// as literals.
class ProtocolWindowTest : public DatedRunTest {
 protected:
  std::string Caption(const ui::TLabel& label) const { return rtl::ToUtf8(label.Caption()); }
  std::string ResultsFolder() const { return DiskPath("results"); }
};

// Expected report for first-option answers: 2 + 2 + 1 = 5 of 6 points, shown as 83 %, and "Хороший
// результат." comes from the 40-100 range.
const Lines kGradedLines = {
    "Результаты тестирования по тесту: t от (15.12.2026\\10:05:33)",
    "",
    "Ф.И.О = Иванов",
    "Группа = 11А",
    "",
    "Вопрос № 1 = верно ( 100% ) [2]",
    "Вопрос № 2 = верно ( 100% ) [2]",
    "Вопрос № 3 = верно ( 50% ) [1]",
    "",
    "Количество вопросов = 3",
    "Верные ответы = 3",
    "Неверные ответы = 0",
    "",
    "Количество баллов = 5",
    "Баллы в процентах = 83 %",
    "",
    "Хороший результат.",
    "",
    "ОЦЕНКА = 4,15",
    "",
    "ПОРОГ ДЛЯ ЗАЧЁТА = 80%",
    "РЕЗУЛЬТАТ: ЗАЧТЕНО!",
};

TEST_F(ProtocolWindowTest, TheLastAnswerShowsTheGradePageAndTheLinesAndSavesThem) {
  // The folder exists beforehand; creating it is covered by a later test.
  fs::create_directory(ResultsFolder());
  OpenAndStart(GradedTest("AutoSavePath=" + ResultsFolder() + "/\n"));
  // Ticks the first option of each question: right, right, half right.
  AnswerFirstOptions();

  EXPECT_FALSE(form3().Visible());
  ASSERT_TRUE(form4().Visible());
  EXPECT_TRUE(dialogs->Boxes().empty());
  EXPECT_EQ(Utf8Lines(*form4().Report->Items), kGradedLines);
  EXPECT_EQ(Caption(*form4().Label1), "Тестирование завершено!");
  EXPECT_GT(form4().Label1->Width(), 0);
  EXPECT_EQ(Caption(*form4().Label2), "Оценка за тест = 4,15");
  EXPECT_EQ(Caption(*form4().fio), "Ф.И.О = Иванов");
  EXPECT_EQ(Caption(*form4().group), "Группа = 11А");
  EXPECT_EQ(Caption(*form4().Label3), "Баллы в процентах = 83 %");
  EXPECT_EQ(Caption(*form4().porog), "ПОРОГ ДЛЯ ЗАЧЁТА = 80%");
  EXPECT_EQ(Caption(*form4().res), "РЕЗУЛЬТАТ: ЗАЧТЕНО!");
  // Two slices, the percentage and its complement: 83 + 17 = 100.
  ASSERT_EQ(form4().Series1->Count(), 2);
  EXPECT_EQ(form4().Series1->Value(0), 83);
  EXPECT_EQ(form4().Series1->SliceColor(0), ui::clGreen);
  EXPECT_EQ(form4().Series1->Value(1), 17);
  EXPECT_EQ(form4().Series1->SliceColor(1), ui::clRed);
  EXPECT_TRUE(form4().TabSheet1->TabVisible());
  EXPECT_TRUE(form4().vedomost->Enabled());
  // Each button's right edge sits 3 pixels inside the bottom panel, so the three line up on the
  // right.
  for (ui::TButton* button : {form4().savebutton, form4().vedomost, form4().exitbutton})
    EXPECT_EQ(button->Left() + button->Width(), form4().downpanel->Width() - 3);

  // Saved as the plain report, under the taker's and the test's name and the day.
  const std::string saved = ResultsFolder() + "/Иванов_t_15.12.2026.txt";
  ASSERT_TRUE(fs::exists(saved));
  // The plain report file holds exactly the list's text.
  EXPECT_EQ(rtl::ReadWholeFile(rtl::FromUtf8(saved)), form4().Report->Items->Text());

  // The end happened once: the window's buttons change nothing any more.
  form3().Next->Click();
  form3().Back->Click();
  EXPECT_EQ(Utf8Lines(*form4().Report->Items), kGradedLines);
  // The statement data keeps its count, so the later clicks appended nothing.
  EXPECT_EQ(form4().vsource.Count(), 11);
}

// A name as long as the longest of a class and a threshold in points: every text of the grade
// page is read whole beside the chart, at either end of the run.
TEST_F(ProtocolWindowTest, LongTextsOfTheGradePageStayWholeBesideTheChart) {
  const std::string name = "Константинопольская-Водопьянова Александра-Виктория Олеговна";
  // Both ends run in one test; TearDown and SetUp at the end of the loop give the second pass a
  // fresh program.
  for (const bool timeOut : {false, true}) {
    SCOPED_TRACE(timeOut ? "time-out end" : "normal end");
    std::string ini = GradedTest(timeOut ? "GeneralTime=da\nTime=1\n" : "");
    const std::string percent = "Zachet=80\nZachetOptions=procent";
    // Swaps the percent threshold for a threshold of 4 points, whose caption is the longer one.
    ini.replace(ini.find(percent), percent.size(), "ZachetBalls=4\nZachetOptions=balls");
    OpenAndStart(ini, name);
    if (timeOut) {
      // Ticks until the run finishes, with 61 as an upper bound in case it never does.
      for (int tick = 0; tick < 61 && !state().RunFinished; ++tick) form3().Timer->Tick();
    } else {
      AnswerFirstOptions();
    }
    ASSERT_TRUE(form4().Visible());
    // Lets pending layout run before the geometry is read.
    ui::Application->ProcessMessages();
    EXPECT_EQ(Caption(*form4().fio), "Ф.И.О = " + name);
    EXPECT_EQ(Caption(*form4().porog), "ПОРОГ ДЛЯ ЗАЧЁТА = 4 (значение в баллах)");
    const ui::TControl& chart = *form4().ocenka;
    const QRect pie(chart.Left(), chart.Top(), chart.Width(), chart.Height());
    // The chart must fit inside the panel's width.
    EXPECT_LE(pie.right(), form4().Panel2->Width() - 1);
    for (const ui::TLabel* label : {form4().Label1, form4().Label2, form4().fio, form4().group,
                                    form4().Label3, form4().porog, form4().res}) {
      const QRect text(label->Left(), label->Top(), label->Width(), label->Height());
      // No label may overlap the chart's rectangle; the message names the label that does.
      EXPECT_FALSE(text.intersects(pie)) << Caption(*label);
    }
    EXPECT_EQ(ui::testing::NarrowLabels(), "");
    EXPECT_TRUE(ui::testing::SaveScreenshot(form4(), QUIVORA_BINARY_DIR "/grade_page_long_name" +
                                                         std::string(timeOut ? "_timeout" : "") +
                                                         ".png"));
    TearDown();
    SetUp();
  }
}

TEST_F(ProtocolWindowTest, TheStatementAndTheManualSaveWriteTheChosenFiles) {
  // The name holds markup and an ampersand, so the statement's escaping can be checked.
  OpenAndStart(GradedTest(""), "<b>Иванов</b> & Co");
  AnswerFirstOptions();
  ASSERT_TRUE(form4().Visible());

  // SaveNext queues the path that the next save dialog returns.
  dialogs->SaveNext(ui::SaveDialogResult{AnsiPath("ведомость.htm")});
  form4().vedomost->Click();
  const std::string statement = ReadFile("ведомость.htm");
  // The markup characters of the name appear as entities in the statement cell.
  EXPECT_NE(statement.find(rtl::FromUtf8("<TD>&lt;b&gt;Иванов&lt;/b&gt; &amp; Co</TD>\r\n")),
            std::string::npos);
  EXPECT_NE(statement.find(rtl::FromUtf8("<TD>15.12.2026</TD>\r\n<TD>10:05:33</TD>\r\n"
                                         "<TD>Физика</TD>\r\n<TD>t</TD>\r\n")),
            std::string::npos);
  EXPECT_NE(statement.find(rtl::FromUtf8("<TD>4,15</TD>\r\n<TD>Петрова А.П.</TD>\r\n</TR>")),
            std::string::npos);

  dialogs->SaveNext(ui::SaveDialogResult{AnsiPath("отчет.txt")});
  form4().savebutton->Click();
  EXPECT_EQ(ReadFile("отчет.txt"), form4().Report->Items->Text());
  // Each save asked the dialog once, in click order, with its own filter.
  ASSERT_EQ(dialogs->SaveRequests().size(), 2u);
  EXPECT_EQ(dialogs->SaveRequests()[0].filter, "Html Files (*.htm)|*.htm");
  EXPECT_EQ(dialogs->SaveRequests()[1].filter, "(Txt Files *.txt)|*.txt");
  // One confirmation box per save, also in click order.
  ASSERT_EQ(dialogs->Boxes().size(), 2u);
  EXPECT_EQ(rtl::ToUtf8(dialogs->Boxes()[0].text), "Ведомость успешно создана!");
  EXPECT_EQ(rtl::ToUtf8(dialogs->Boxes()[1].text), "Отчет успешно сохранен!");
  EXPECT_EQ(dialogs->Boxes()[1].kind, ui::BoxKind::Information);
}

TEST_F(ProtocolWindowTest, AHostileNameIsSavedInsideTheFolderAsAProtocolFile) {
  fs::create_directory(ResultsFolder());
  // AutoSavePath has no trailing slash here, and the file still lands inside the folder.
  OpenAndStart(GradedTest("Format=QVL\nAutoSavePath=" + ResultsFolder() + "\n"), "../../Петров/x");
  AnswerFirstOptions();
  // Each "/" in the name becomes "_", so the name cannot step out of the folder, while the dots
  // stay.
  const std::string saved = ResultsFolder() + "/.._.._Петров_x_t_15.12.2026.qvl";
  ASSERT_TRUE(fs::exists(saved)) << saved;
  // In the QVL format the file holds ProtocolFileBytes of the report, not the plain text.
  EXPECT_EQ(rtl::ReadWholeFile(rtl::FromUtf8(saved)),
            formats::protocol::ProtocolFileBytes(form4().Report->Items->Text()));
  // Base, Files and the results folder, which holds the one file: nothing was written beside.
  EXPECT_EQ(std::distance(fs::directory_iterator(DiskPath("")), fs::directory_iterator()), 3);
  // The results folder holds only the saved file.
  EXPECT_EQ(std::distance(fs::directory_iterator(ResultsFolder()), fs::directory_iterator()), 1);
}

TEST_F(ProtocolWindowTest, AMissingFolderIsMadeWithItsParentsAndTakesTheReport) {
  struct Case {
    std::string folder;  // where the report lands, relative to the program folder
    bool withPath;       // "AutoSavePath" names it with its whole path, or by its name alone
  } cases[] = {
      {"results/Новый год/9 класс", true},
      // As the demo tests name it: beside the program.
      {"Результаты", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    // The folder must not exist before the run, so the save has to create it.
    ASSERT_FALSE(fs::exists(DiskPath(c.folder)));
    // Without the path, the bare folder name is resolved beside the program, where DiskPath looks.
    OpenAndStart(GradedTest("AutoSavePath=" + (c.withPath ? DiskPath(c.folder) : c.folder) + "\n"));
    AnswerFirstOptions();
    ASSERT_TRUE(form4().Visible());
    EXPECT_TRUE(dialogs->Boxes().empty());
    const std::string saved = DiskPath(c.folder) + "/Иванов_t_15.12.2026.txt";
    ASSERT_TRUE(fs::is_regular_file(saved)) << saved;
    EXPECT_EQ(rtl::ReadWholeFile(rtl::FromUtf8(saved)), form4().Report->Items->Text());
    TearDown();
    SetUp();
  }
}

TEST_F(ProtocolWindowTest, AFolderThatCannotBeMadeIsToldAndTheProtocolStays) {
  // An ordinary file named "results" blocks the folder's parent, so the folder cannot be made.
  WriteFile("results", "a file where the folder would be");
  OpenAndStart(GradedTest("AutoSavePath=" + ResultsFolder() + "/missing\n"));
  AnswerFirstOptions();
  ASSERT_TRUE(form4().Visible());
  ASSERT_EQ(dialogs->Boxes().size(), 1u);
  EXPECT_EQ(dialogs->Boxes()[0].kind, ui::BoxKind::Warning);
  // The warning is owned by the protocol window and carries the folder as written in the key.
  EXPECT_EQ(dialogs->Boxes()[0].owner, program->Form4.get());
  EXPECT_EQ(rtl::ToUtf8(dialogs->Boxes()[0].text),
            "Не удалось сохранить отчет в папку " + ResultsFolder() + "/missing");
  // The protocol stays complete despite the failed save.
  EXPECT_EQ(Utf8Lines(*form4().Report->Items), kGradedLines);
  // The blocking file is left untouched.
  EXPECT_EQ(ReadFile("results"), "a file where the folder would be");
}

TEST_F(ProtocolWindowTest, ABadLineOrGradeSettingStillEndsTheRunWithItsProtocol) {
  fs::create_directory(ResultsFolder());
  // A typed answer whose "Ball" is empty leaves "[]" in its line; "Otmetka" is no number.
  OpenAndStart("[Questions]\nOtmetka=пять\nZachet=abc\nZachetOptions=procent\nAutoSavePath=" +
               ResultsFolder() +
               "\n[В1]\nVopros=Столица?\nTypeOtvet=1\nKeyBoard=Москва\n"
               "[В2]\nVopros=Второй?\nTypeOtvet=0\nNumberOtvet=1\n1=да\nTrueOtvet=1\nBall=3\n");
  // The typed answer matches KeyBoard, so the first question counts as right.
  form3().otvet->Text = "Москва"_a;
  form3().Next->Click();
  // Focus comes first so that Space toggles the selected item's check mark.
  form3().Varianty->SetFocus();
  form3().Varianty->ItemIndex = 0;
  QTest::keyClick(form3().Varianty->Widget(), Qt::Key_Space);
  form3().Next->Click();

  ASSERT_TRUE(form4().Visible());
  const Lines lines = Utf8Lines(*form4().Report->Items);
  ASSERT_GE(lines.size(), 7u);
  // The empty Ball leaves empty brackets in this line.
  EXPECT_EQ(lines[5], "Вопрос № 1 = верно ( 100% ) []");
  // Points come only from the second question: 3 of 3 gives 100 %, and the bad Otmetka still
  // yields a grade.
  EXPECT_EQ(Lines(lines.begin() + 7, lines.end()),
            (Lines{"", "Количество вопросов = 2", "Верные ответы = 2", "Неверные ответы = 0", "",
                   "Количество баллов = 3", "Баллы в процентах = 100 %", "", "ОЦЕНКА = 5,00"}));
  // With the non-numeric Zachet, the threshold and result captions keep only their bare words.
  EXPECT_EQ(Caption(*form4().porog), "ПОРОГ");
  EXPECT_EQ(Caption(*form4().res), "РЕЗУЛЬТАТ:");
  // The automatic save still happens.
  EXPECT_TRUE(fs::exists(ResultsFolder() + "/Иванов_t_15.12.2026.txt"));
}

TEST_F(ProtocolWindowTest, TheEndTakesItsMomentOnceAcrossMidnight) {
  fs::create_directory(ResultsFolder());
  OpenAndStart(GradedTest("AutoSavePath=" + ResultsFolder() + "\n"));
  // Every later look at the clock is one second on: the end starts at 23:59:59.
  auto next =
      std::make_shared<std::chrono::system_clock::time_point>(LocalTime(2026, 12, 15, 23, 59, 59));
  rtl::SetClockSource([next] {
    const auto now = *next;
    *next += std::chrono::seconds(1);
    return now;
  });
  AnswerFirstOptions();
  ASSERT_TRUE(form4().Visible());
  // The header shows the first reading; a second reading at the end would have been a second
  // later, past midnight.
  EXPECT_EQ(rtl::ToUtf8(form4().Report->Items->Get(0)),
            "Результаты тестирования по тесту: t от (15.12.2026\\23:59:59)");
  // The statement's date and time come from the same single reading as the header.
  EXPECT_EQ(rtl::ToUtf8(form4().vsource[0]), "15.12.2026");
  EXPECT_EQ(rtl::ToUtf8(form4().vsource[1]), "23:59:59");
  // The file name also uses that reading's day.
  EXPECT_TRUE(fs::exists(ResultsFolder() + "/Иванов_t_15.12.2026.txt"));
}

// A PSY test whose two ticked weights (2 + 5) fall into the second range.
std::string PsyTest(std::string_view keys) {
  // The second range's text holds "#" marks, which the report drops without breaking the line.
  return "[Questions]\nTypeTest=PSY\n" + std::string(keys) +
         "[Diapazon]\n0-3=Низкая тревожность.\n4-10=Средняя#тревожность.# Отдыхайте.\n"
         "[В1]\nVopros=Как вы спите?\nNumberOtvet=3\n1=хорошо\n2=плохо\n3=по-разному\n"
         "Ves=2#0#5\n";
}

TEST_F(ProtocolWindowTest, APsyReportFileHoldsTheRangeTextWithoutALineEnd) {
  // The range text with each "#" removed and no line break added.
  const std::string psyText = "Средняятревожность. Отдыхайте.";
  const std::string windows1251 = rtl::FromUtf8(psyText);
  struct Case {
    const char* format;
    const char* extension;
    std::string bytes;
  } cases[] = {
      {"", ".txt", windows1251},
      {"TXT", ".txt", windows1251},
      {"QVL", ".qvl", formats::protocol::ProtocolFileBytes(windows1251)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    fs::create_directory(ResultsFolder());
    OpenAndStart(
        PsyTest("Format=" + std::string(c.format) + "\nAutoSavePath=" + ResultsFolder() + "\n"));
    // Options 1 and 3 carry weights 2 and 5 from Ves, so 7 falls into the 4-10 range.
    form3().Varianty->Checked[0] = true;
    form3().Varianty->Checked[2] = true;
    form3().Next->Click();
    ASSERT_TRUE(form4().psyreport->Visible());
    EXPECT_EQ(rtl::ToUtf8(form4().psyreport->Text()), psyText);

    // The automatic file equals the bytes exactly, so no line end follows the text.
    EXPECT_EQ(
        rtl::ReadWholeFile(rtl::FromUtf8(ResultsFolder() + "/Иванов_t_15.12.2026" + c.extension)),
        c.bytes);
    dialogs->SaveNext(ui::SaveDialogResult{AnsiPath(std::string("отчет") + c.extension)});
    form4().savebutton->Click();
    EXPECT_EQ(ReadFile(std::string("отчет") + c.extension), c.bytes);
    TearDown();
    SetUp();
  }
}

// Colour names are matched regardless of case, and an empty text gives black; the other cases fix
// how short, "#"-prefixed, longer and other strings are read.
TEST(ProtocolColorFromString, ColourNamesOrHexDigitsOfRedGreenAndBlue) {
  struct Case {
    const char* text;
    ui::TColor color;
  } cases[] = {
      {"clBlue", ui::clBlue},   {"CLRED", ui::clRed},       {"clBtnFace", ui::clBtnFace},
      {"FF0000", ui::clRed},    {"ff0000", ui::clRed},      {"f00", 0x00000F},
      {"Red", 0x0000ED},        {"", ui::clBlack},          {"#00FF00", ui::clLime},
      {"0000ff77", ui::clBlue}, {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6},
  };
  // The failure message carries the text that was parsed.
  for (const Case& c : cases) EXPECT_EQ(ProtocolColorFromString(c.text), c.color) << c.text;
}

}  // namespace
}  // namespace shell::testing
