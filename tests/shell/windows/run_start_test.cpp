// The start of a run: from "Начать тестирование" to the first question on the screen, as a
// table of test files and what the windows show afterwards; the checks of name and group; the
// live messages of the start; and the starts that fail without a trace.
#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>

#include <filesystem>
#include <map>

#include "support/run_fixture.h"
#include "windows/Unit1.h"
#include "windows/Unit12.h"
#include "windows/Unit13.h"
#include "windows/Unit15.h"
#include "windows/Unit9.h"

namespace shell::testing {
namespace {

using Lines = std::vector<std::string>;

// Three choice questions after the given [Questions] keys, each key line ending in "\n".
std::string ChoiceTest(std::string_view questionKeys, std::string_view firstQuestionKeys = "") {
  // Builds a test file with three questions: В1 with two choice answers, В2 limited to 30 seconds,
  // and В3. The firstQuestionKeys text lands inside В1's section because it comes before the [В2]
  // header. For example, ChoiceTest("GeneralTime=net\nTime=45\n", "Time=25\n") gives В1 its own
  // Time=25.
  return "[Questions]\n" + std::string(questionKeys) +
         "[В1]\nVopros=Первый?\nTypeOtvet=0\nNumberOtvet=2\n1=да\n2=нет\n" +
         std::string(firstQuestionKeys) +
         "[В2]\nVopros=Второй?\nNumberOtvet=1\n1=да\nTime=30\n"
         "[В3]\nVopros=Третий?\nNumberOtvet=1\n1=да\n";
}

// One row of the start table: the test file text and what the windows must show once the first
// question is up. The header is the expected opening lines of the report, and the counter is the
// expected question-counter text.
struct StartCase {
  const char* name;
  std::string ini;
  Lines header = {};
  std::string counter = {};
  int shownType = 0;          // the answer panel, by answer type
  std::string fontName = {};  // of the run's controls; empty: unchanged
  bool bold = false;
  int testSeconds = 0;      // 0: the whole test untimed
  int questionSeconds = 0;  // 0: the questions untimed
  bool back = false;
  friend void PrintTo(const StartCase& c, std::ostream* out) { *out << c.name; }
};

// The report header when the file has no Fio key, so the name field keeps the caption "Ф.И.О". The
// WholeTestTimedWithFontAndBack row shows Fio=Фамилия replacing that caption.
const Lines kPlainHeader = {"Результаты тестирования по тесту: t", "", "Ф.И.О = Иванов",
                            "Группа = 11А", ""};

class RunStartTable : public RunTest, public ::testing::WithParamInterface<StartCase> {};

// A good start shows no box, hides the personal data window and opens the run window with the
// file's settings already applied.
TEST_P(RunStartTable, ShowsTheFirstQuestionWithTheRunsSettings) {
  const StartCase& c = GetParam();
  OpenAndStart(c.ini);
  TForm3& run = form3();

  EXPECT_TRUE(dialogs->Boxes().empty());
  EXPECT_FALSE(form2().Visible());
  EXPECT_TRUE(run.Visible());
  EXPECT_EQ(rtl::ToUtf8(run.Caption()), "Quivora - [t]");
  EXPECT_EQ(Counter(), c.counter);
  // The visible report list and its hidden copy must both hold the same header before the first
  // answer.
  EXPECT_EQ(Utf8Lines(*form4().Report->Items), c.header);
  EXPECT_EQ(Utf8Lines(form4().Hide_Report), c.header);
  ASSERT_NE(ShownPanel(), nullptr);
  // AnswerPanels is indexed by answer type, so type 7 from the reserved-section row must pick the
  // eighth panel.
  EXPECT_EQ(ShownPanel(), run.AnswerPanels()[c.shownType]);
  // The answer field of the first question has the cursor, as every later one has.
  const std::map<int, ui::TControl*> focused = {
      {0, run.Varianty}, {1, run.otvet}, {2, run.list}, {4, run.TextEnd}};
  // Focus is checked only for types 0, 1, 2 and 4, the types with an entry in the map. For other
  // types, such as 7, only the panel is checked.
  if (focused.contains(c.shownType)) {
    EXPECT_EQ(run.Widget()->focusWidget(), focused.at(c.shownType)->Widget());
  }

  // With no Font key, the run's controls must not take the face or the bold style of another row.
  // StylesWithoutAFontNameChangeNothing sets Bold=1 and still expects no bold.
  for (ui::TControl* control : run.TestFontControls()) {
    if (c.fontName.empty()) {
      EXPECT_NE(rtl::ToUtf8(control->Font->Name()), "DejaVu Serif");
      EXPECT_FALSE(control->Font->Style() & ui::fsBold);
    } else {
      EXPECT_EQ(rtl::ToUtf8(control->Font->Name()), c.fontName);
      // Size 13 comes from FontSize=13, the only row that names a font.
      EXPECT_EQ(control->Font->Size(), 13);
      EXPECT_EQ(bool(control->Font->Style() & ui::fsBold), c.bold);
      EXPECT_EQ(control->Font->Color(), ui::clNavy);
    }
  }
  // A named font also has to reach the report window's controls and the list controls of Form13
  // and Form15, not just the run window.
  if (!c.fontName.empty()) {
    std::vector<ui::TControl*> dialogs = form4().TestFontControls();
    dialogs.push_back(program->Form13->CheckListBox);
    dialogs.push_back(program->Form15->Variant);
    for (ui::TControl* control : dialogs) EXPECT_EQ(rtl::ToUtf8(control->Font->Name()), c.fontName);
  }

  // The whole-test timer runs only under GeneralTime=da with a non-zero Time, and Time is in
  // minutes. Time=20 gives 20 × 60 = 1200 seconds, while Time=0 leaves the timer off.
  EXPECT_EQ(run.Timer->Enabled(), c.testSeconds > 0);
  if (c.testSeconds > 0) {
    EXPECT_EQ(state().TestSecondsLeft, c.testSeconds);
  }
  // Under GeneralTime=net, the per-question clock takes the first question's own Time, or else the
  // test's Time. That gives 25 in FirstQuestionsOwnTimeWins and 45 in
  // FirstQuestionTakesTheTestsTimeAndTypedFocus.
  EXPECT_EQ(run.Timerv->Enabled(), c.questionSeconds > 0);
  EXPECT_EQ(state().QuestionTimerOn, c.questionSeconds > 0);
  if (c.questionSeconds > 0) {
    EXPECT_EQ(state().QuestionSecondsLeft, c.questionSeconds);
    // The label changes with the clock: per question when a question limit runs, otherwise the
    // time until the end.
    EXPECT_EQ(rtl::ToUtf8(run.Label3->Caption()), "Время на вопрос     =");
  } else {
    EXPECT_EQ(rtl::ToUtf8(run.Label3->Caption()), "Время до окончания =");
  }
  // The time display and its label show whenever either clock runs.
  const bool timed = c.testSeconds > 0 || c.questionSeconds > 0;
  EXPECT_EQ(run.ttt->Visible(), timed);
  EXPECT_EQ(run.Label3->Visible(), timed);

  // The bottom bar, 640 wide inside the border, from the right: Next, Back when shown, Exit,
  // each 89 wide and 3 pixels apart.
  EXPECT_EQ(run.Back->Visible(), c.back);
  // Worked from the bar's 640 width: Next sits at 640 − 89 − 3 = 548, and the slot left of it is
  // 548 − 92 = 456. Exit takes 456, or moves one more slot to 456 − 92 = 364 when Back takes 456.
  EXPECT_EQ(run.Next->Left(), 548);
  EXPECT_EQ(run.ExitButton->Left(), c.back ? 364 : 456);
  if (c.back) {
    EXPECT_EQ(run.Back->Left(), 456);
  }
}

// In SecondReservedSectionIsAQuestion the counter expects 2 questions, [Вопрос] and the lower-case
// [themes]. [Themes] and [SList] are not counted. The live-test row needs no message listener to
// start normally.
INSTANTIATE_TEST_SUITE_P(
    Tests, RunStartTable,
    ::testing::Values(
        StartCase{.name = "WholeTestTimedWithFontAndBack",
                  .ini = ChoiceTest("Fio=Фамилия\nFont=DejaVu Serif\nFontSize=13\nBold=1\n"
                                    "Color=8388608\nGeneralTime=da\nTime=20\nNazad=yes\n"),
                  .header = {"Результаты тестирования по тесту: t", "", "Фамилия = Иванов",
                             "Группа = 11А", ""},
                  .counter = "Вопрос № 1   из   3",
                  .shownType = 0,
                  .fontName = "DejaVu Serif",
                  .bold = true,
                  .testSeconds = 1200,
                  .back = true},
        StartCase{.name = "StylesWithoutAFontNameChangeNothing",
                  .ini = ChoiceTest("Bold=1\nNazad=no\nGeneralTime=da\nTime=0\n"),
                  .header = kPlainHeader,
                  .counter = "Вопрос № 1   из   3",
                  .shownType = 0},
        StartCase{.name = "FirstQuestionTakesTheTestsTimeAndTypedFocus",
                  .ini = "[Questions]\nGeneralTime=net\nTime=45\n"
                         "[Ввод]\nVopros=Столица?\nTypeOtvet=1\nKeyBoard=Москва\n"
                         "[Второй]\nVopros=Ещё?\nTime=10\n",
                  .header = kPlainHeader,
                  .counter = "Вопрос № 1   из   2",
                  .shownType = 1,
                  .questionSeconds = 45},
        StartCase{.name = "FirstPhraseQuestionTypesIntoItsEnding",
                  .ini = "[Questions]\n[Фраза]\nVopros=Допишите\nTypeOtvet=4\nNumberOtvet=2\n"
                         "1=мама\n2=раму\n",
                  .header = kPlainHeader,
                  .counter = "Вопрос № 1   из   1",
                  .shownType = 4},
        StartCase{.name = "FirstOrderingQuestionTakesTheKeysInItsList",
                  .ini = "[Questions]\n[Порядок]\nVopros=По порядку\nTypeOtvet=2\nNumberOtvet=2\n"
                         "1=один\n2=два\n",
                  .header = kPlainHeader,
                  .counter = "Вопрос № 1   из   1",
                  .shownType = 2},
        StartCase{.name = "FirstQuestionsOwnTimeWins",
                  .ini = ChoiceTest("GeneralTime=net\nTime=45\n", "Time=25\n"),
                  .header = kPlainHeader,
                  .counter = "Вопрос № 1   из   3",
                  .shownType = 0,
                  .questionSeconds = 25},
        StartCase{.name = "NoQuestionTimedWhenTheFirstHasNoLimit",
                  .ini = ChoiceTest("GeneralTime=net\n"),
                  .header = kPlainHeader,
                  .counter = "Вопрос № 1   из   3",
                  .shownType = 0},
        StartCase{.name = "SecondReservedSectionIsAQuestion",
                  .ini = "[Questions]\n[Themes]\nА=1\n[Вопрос]\nVopros=Один\nTypeOtvet=7\n"
                         "[themes]\nVopros=Два\n[SList]\nШкала=\n",
                  .header = kPlainHeader,
                  .counter = "Вопрос № 1   из   2",
                  .shownType = 7},
        StartCase{.name = "LiveTestWithoutAServerStartsAllTheSame",
                  .ini = ChoiceTest("TypeTest=OPR\n"),
                  .header = kPlainHeader,
                  .counter = "Вопрос № 1   из   3",
                  .shownType = 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunTest, TestingWindowLaysOutItsStripsInsideItsBorder) {
  OpenAndStart(ChoiceTest(""));
  TForm3& run = form3();
  // The window is 650 × 523, so a border of 5 on each side leaves 640 across.
  ASSERT_EQ(run.Width(), 650);
  ASSERT_EQ(run.Height(), 523);
  auto bounds = [](const ui::TControl* c) {
    return std::vector{c->Left(), c->Top(), c->Width(), c->Height()};
  };
  // A border of 5 all round: the strips from the top, the bar at the bottom, the answers
  // between.
  EXPECT_EQ(bounds(run.TopPanel), (std::vector{5, 5, 640, 25}));
  // The question strip starts at 30, which is the 5 border plus the top strip's 25.
  EXPECT_EQ(bounds(run.QuestionPanel), (std::vector{5, 30, 640, 190}));
  EXPECT_EQ(bounds(run.QuestionGroup), (std::vector{0, 0, 640, 190}));
  // The bar's top is 523 − 5 − 47 = 471.
  EXPECT_EQ(bounds(run.BottomBar), (std::vector{5, 471, 640, 47}));
  // The answers fill what is left between 220 and 471, a height of 251.
  EXPECT_EQ(bounds(run.AnswerArea), (std::vector{5, 220, 640, 251}));
  run.CommentGroup->Show();
  // A shown comment group docks above the bar at 471 − 49 = 422, which shrinks the answers to 202.
  EXPECT_EQ(bounds(run.CommentGroup), (std::vector{5, 422, 640, 49}));
  EXPECT_EQ(bounds(run.AnswerArea), (std::vector{5, 220, 640, 202}));
  // The media area takes 223 from the question group.
  run.ImagePanel->Show();
  // 640 − 223 = 417.
  EXPECT_EQ(bounds(run.QuestionGroup), (std::vector{0, 0, 417, 190}));
  // The question group keeps 404 x 188 however little room it is left.
  run.ImagePanel->Width = 300;
  run.QuestionPanel->Height = 100;
  EXPECT_EQ(run.QuestionGroup->Width(), 404);
  EXPECT_EQ(run.QuestionGroup->Height(), 188);
}

// The run's scales are the keys of [SList], each with a count starting at "0". The answer list
// holds the answer lines of the type-7 question.
TEST_F(RunTest, ScalesOfTheRunComeFromTheFirstMultiScaleQuestion) {
  OpenAndStart(
      "[Questions]\n[SList]\nЭкстраверсия=\nНейротизм=\n"
      "[Шкалы]\nVopros=Что вам ближе?\nTypeOtvet=7\nЛюблю людей=1,0\n");
  EXPECT_EQ(Utf8Lines(state().Shkaly), (Lines{"Экстраверсия", "Нейротизм"}));
  EXPECT_EQ(Utf8Lines(state().SB), (Lines{"0", "0"}));
  EXPECT_EQ(Utf8Lines(*form3().MV->Items), (Lines{"Люблю людей"}));
}

// A TypeTest=OPR test sends three lines, each ending in CRLF and in this order: one with the
// taker's name as passed, one with the test name, and one with the question count.
TEST_F(RunTest, LiveTestAnnouncesTakerTestAndQuestionCount) {
  ListenForMessages();
  OpenAndStart(ChoiceTest("TypeTest=OPR\n"), "Петров+1");
  EXPECT_TRUE(form3().Visible());
  EXPECT_EQ(ReceivedMessages(), (Lines{"17915Петров+1\r\n", "19315t\r\n", "num1\\3\r\n"}));
}

// Without TypeTest=OPR the start sends nothing at all.
TEST_F(RunTest, OrdinaryTestSendsNothing) {
  ListenForMessages();
  OpenAndStart(ChoiceTest(""));
  EXPECT_TRUE(form3().Visible());
  EXPECT_TRUE(ReceivedMessages().empty());
}

// Each field is trimmed before the check, so whitespace alone counts as empty. The warning quotes
// the file's Fio caption, "Фамилия", in place of the default one.
TEST_F(RunTest, EmptyNameOrGroupIsRefusedByItsCaption) {
  struct Case {
    const char* name;
    const char* group;
    const char* box;
    // Both fields trimmed and written back before either is checked.
    const char* nameAfter;
    const char* groupAfter;
  };
  Open(ChoiceTest("Fio=Фамилия\n"));
  for (const Case& c :
       {Case{"  \t ", " 11А\t", "Внимание! Вы не заполнили поле \"Фамилия\"!", "", "11А"},
        Case{" Иванов ", " ", "Внимание! Вы не заполнили поле \"Группа\"!", "Иванов", ""}}) {
    SCOPED_TRACE(c.box);
    // The count is taken before each click so that each case must add exactly one box.
    const std::size_t before = dialogs->Boxes().size();
    form2().fio->Text = rtl::FromUtf8(c.name);
    form2().group->Text = rtl::FromUtf8(c.group);
    form2().Button1->Click();
    ASSERT_EQ(dialogs->Boxes().size(), before + 1);
    const auto& box = dialogs->Boxes().back();
    EXPECT_EQ(rtl::ToUtf8(box.text), c.box);
    EXPECT_EQ(rtl::ToUtf8(box.caption), "Quivora");
    // The warning is owned by the personal data window, and the run must not begin: no run window
    // and an empty report.
    EXPECT_EQ(box.owner, &form2());
    EXPECT_EQ(box.kind, ui::BoxKind::Warning);
    EXPECT_TRUE(form2().Visible());
    EXPECT_FALSE(form3().Visible());
    EXPECT_EQ(form4().Report->Items->Count(), 0);
    EXPECT_EQ(rtl::ToUtf8(form2().fio->Text()), c.nameAfter);
    EXPECT_EQ(rtl::ToUtf8(form2().group->Text()), c.groupAfter);
  }
}

// Neither Return nor Enter in either field may start the run, and they raise no box.
TEST_F(RunTest, EnterInThePersonalDataFieldsDoesNotStartTheRun) {
  Open(ChoiceTest(""));
  ASSERT_TRUE(form2().Visible());
  form2().fio->Text = "Иванов"_a;
  form2().group->Text = "11А"_a;
  for (ui::TEdit* field : {form2().fio, form2().group}) {
    field->SetFocus();
    QTest::keyClick(field->Widget(), Qt::Key_Return);
    QTest::keyClick(field->Widget(), Qt::Key_Enter);
  }
  EXPECT_TRUE(dialogs->Boxes().empty());
  EXPECT_TRUE(form2().Visible());
  EXPECT_FALSE(form3().Visible());
  EXPECT_EQ(form4().Report->Items->Count(), 0);
  // The button does.
  QTest::mouseClick(form2().Button1->Widget(), Qt::LeftButton);
  EXPECT_TRUE(form3().Visible());
}

// A PassTest key makes opening the test show the password window modally once. After that, each
// start from the list asks for the password again.
TEST_F(RunTest, StartPasswordLetsThroughOnlyTheExactPassword) {
  Open(ChoiceTest("PassTest=Тайна\n"));
  ASSERT_EQ(dialogs->ModalForms().size(), 1u);
  EXPECT_EQ(dialogs->ModalForms()[0], program->Form9.get());
  TForm1& list = *program->Form1;
  TForm9& password = *program->Form9;
  // The list is shown first so that its visibility can show whether the password let the taker
  // through.
  list.Show();
  struct Case {
    const char* typed;
    bool accepted;
  };
  // The comparison is case-sensitive: "тайна" is refused and only "Тайна" opens the personal data
  // window.
  for (const Case& c : {Case{"тайна", false}, Case{"Тайна", true}}) {
    SCOPED_TRACE(c.typed);
    dialogs->OnNextModal([&](ui::TForm&) {
      password.pass->Text = rtl::FromUtf8(c.typed);
      QTest::keyClick(password.pass->Widget(), Qt::Key_Return);
    });
    list.Button1Click();
    // The typed text stays in the password field after the window closes.
    EXPECT_EQ(password.pass->Text(), rtl::FromUtf8(c.typed));
    EXPECT_FALSE(password.Visible());
    EXPECT_EQ(list.Visible(), !c.accepted);
    EXPECT_EQ(form2().Visible(), c.accepted);
  }
  EXPECT_TRUE(dialogs->Boxes().empty());
}

// An Ins key hides the start button behind the instruction button until the taker ticks "yes" in
// the instruction window.
TEST_F(RunTest, InstructionTickRevealsTheStartButton) {
  Open(ChoiceTest("Ins=Прочтите#внимательно\n"));
  TForm12& instruction = *program->Form12;
  EXPECT_FALSE(form2().Button1->Visible());
  EXPECT_TRUE(form2().Button3->Visible());
  // Each pass clicks the tick box once, so the first pass ticks it and the second clears it,
  // hiding the start button again.
  for (bool tick : {true, false}) {
    SCOPED_TRACE(tick);
    dialogs->OnNextModal([&](ui::TForm&) {
      QTest::mouseClick(instruction.yes->Widget(), Qt::LeftButton);
      instruction.closebutton->Click();
    });
    form2().Button3->Click();
    EXPECT_FALSE(instruction.Visible());
    EXPECT_EQ(instruction.yes->Checked(), tick);
    EXPECT_EQ(form2().Button1->Visible(), tick);
    EXPECT_EQ(form2().Button3->Visible(), !tick);
  }
}

// Digits typed into the name field are dropped, while letters and spaces stay. " Ив4ан0ов" becomes
// " Иванов". The group field keeps its digits.
TEST_F(RunTest, NameFieldDropsTypedDigitsOnly) {
  Open(ChoiceTest(""));
  form2().Show();
  // Typed as a keyboard gives Cyrillic letters: key events carrying their text.
  auto type = [](ui::TEdit& edit, const char* utf8) {
    for (QChar c : QString::fromUtf8(utf8)) {
      // Digits get their own key code, so '4' is sent as Qt::Key_4. Letters go as Key_unknown with
      // only their text.
      const int key = c.isDigit() ? Qt::Key_0 + c.digitValue() : int(Qt::Key_unknown);
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
      QApplication::sendEvent(edit.Widget(), &press);
    }
  };
  type(*form2().fio, " Ив4ан0ов");
  EXPECT_EQ(rtl::ToUtf8(form2().fio->Text()), " Иванов");
  type(*form2().group, "11");
  EXPECT_EQ(rtl::ToUtf8(form2().group->Text()), "11");
}

// Each of these fails at some step of the start: nothing shows, no box, the window stays.
struct FailedStartCase {
  // A row whose test file makes the start stop partway with no box shown.
  const char* name;
  std::string ini;
  friend void PrintTo(const FailedStartCase& c, std::ostream* out) { *out << c.name; }
};

class FailedStart : public RunTest, public ::testing::WithParamInterface<FailedStartCase> {};

// After a failed start the personal data window stays, the run window stays hidden and the report
// stays empty.
TEST_P(FailedStart, LeavesThePersonalDataWindow) {
  OpenAndStart(GetParam().ini);
  EXPECT_TRUE(dialogs->Boxes().empty());
  EXPECT_TRUE(form2().Visible());
  EXPECT_FALSE(form3().Visible());
  EXPECT_EQ(form4().Report->Items->Count(), 0);
}

// The rows cover NumberOtvet, Time, the first question's Time and Kolvo values that are not
// integers; a file whose only sections are [Questions] and [Version]; and KolvoType=1 drawing no
// question from themes.
INSTANTIATE_TEST_SUITE_P(
    Tests, FailedStart,
    ::testing::Values(FailedStartCase{"NumberOtvetNoInteger",
                                      "[Questions]\n[В1]\nVopros=?\nNumberOtvet=abc\n1=да\n"},
                      FailedStartCase{"TimeNoInteger", ChoiceTest("GeneralTime=da\nTime=x\n")},
                      FailedStartCase{"FirstQuestionTimeNoInteger",
                                      ChoiceTest("GeneralTime=net\n", "Time=5 s\n")},
                      FailedStartCase{"KolvoNoInteger", ChoiceTest("Kolvo=много\n")},
                      FailedStartCase{"NoQuestions",
                                      "[Questions]\nTypeTest=\n[Version]\nVersion=3\n"},
                      FailedStartCase{"ThemesDrawNothing", ChoiceTest("KolvoType=1\n")}),
    [](const auto& info) { return std::string(info.param.name); });

// The test file is removed after it is opened but before Button1 is clicked. The start then
// quietly stays on the personal data window.
TEST_F(RunTest, TestFileGoneBeforeTheStartLeavesThePersonalDataWindow) {
  Open(ChoiceTest(""));
  std::filesystem::remove(DiskPath("Base/A/t.qv"));
  form2().fio->Text = "Иванов"_a;
  form2().group->Text = "11А"_a;
  form2().Button1->Click();
  EXPECT_TRUE(dialogs->Boxes().empty());
  EXPECT_TRUE(form2().Visible());
  EXPECT_FALSE(form3().Visible());
}

}  // namespace
}  // namespace shell::testing
