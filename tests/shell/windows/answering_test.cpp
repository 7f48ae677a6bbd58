// "Далее->" on every answer type: the checks, the report line, the answer block, the theme
// points and the immediate box, answering again after going back, and the end of the run.
#include <QListWidget>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>

#include <algorithm>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "rtl/clock.h"
#include "support/run_fixture.h"
#include "windows/Unit10.h"
#include "windows/Unit13.h"
#include "windows/Unit14.h"
#include "windows/Unit15.h"

namespace shell::testing {
namespace {

using Lines = std::vector<std::string>;

// One question's section: "[В1]" and its keys, UTF-8.
std::string Question(const std::string& name, const std::string& keys) {
  // Lines end in \n alone, and Vopros=? gives every question a text.
  return "[" + name + "]\nVopros=?\n" + keys;
}

// The options are numbered 1 to 4; TrueOtvet and the wrong box refer to them by these numbers and
// texts.
constexpr std::string_view kFourOptions = "NumberOtvet=4\n1=альфа\n2=бета\n3=гамма\n4=дельта\n";

// A run whose questions share the theme "Т", so that theme points are counted.
std::string WithTheme(const std::string& settings, const std::string& questions, int count) {
  // KolvoType=1, with a [Themes] count for Т equal to the number of questions, keeps every
  // question in file order and sets up one theme, whose points TBalls holds.
  return "[Questions]\nON=1\nKolvoType=1\n" + settings + "[Themes]\nТ=" + std::to_string(count) +
         "\n" + questions;
}

class AnsweringTest : public RunTest {
 protected:
  TForm3& run() const { return form3(); }
  // The report below its five header lines.
  // The question lines, without the end lines of a run that has ended.
  Lines ReportLines() const {
    // Takes at most as many lines as there are questions, which leaves out the end lines of a
    // finished run.
    Lines all = Utf8Lines(*form4().Report->Items);
    const std::size_t questions = std::min<std::size_t>(state().voprosy.Count(), all.size() - 5);
    return Lines(all.begin() + 5, all.begin() + 5 + std::ptrdiff_t(questions));
  }
  Lines HiddenLines() const {
    // The hidden report has the same five header lines.
    Lines all = Utf8Lines(form4().Hide_Report);
    return Lines(all.begin() + 5, all.end());
  }
  Lines Answers() const { return Utf8Lines(state().YourAnswers); }
  Lines ThemePoints() const { return Utf8Lines(state().TBalls); }
  // Every box shown, as its text in UTF-8, marked "!" for a warning and "i" for information.
  Lines Boxes() const {
    Lines shown;
    for (const auto& box : dialogs->Boxes())
      shown.push_back((box.kind == ui::BoxKind::Warning ? "! " : "i ") + rtl::ToUtf8(box.text));
    return shown;
  }
  // Ticks options of a check list as the user does: select, then the space bar.
  static void Tick(ui::TCheckListBox& options, std::vector<int> indexes) {
    // The list is focused once; each index is then selected and toggled with the space bar, in the
    // order given.
    options.SetFocus();
    for (int i : indexes) {
      options.ItemIndex = i;
      QTest::keyClick(options.Widget(), Qt::Key_Space);
    }
  }
  // A click on Next, the same path the user's button takes.
  void Press() const { run().Next->Click(); }
  // Presses "Далее->" on the first of two questions and checks what the press left; then starts
  // afresh for the next case of a table.
  template <class Case>
  void PressAndExpect(const Case& c) {
    // Every table case has two questions, and the run moves on to the second even in cases that
    // write no line.
    Press();
    EXPECT_EQ(state().CurIndex, 1);
    EXPECT_EQ(ReportLines(), c.report);
    EXPECT_EQ(HiddenLines(), c.hidden);
    EXPECT_EQ(Answers(), c.answers);
    EXPECT_EQ(ThemePoints(), c.themePoints);
    EXPECT_EQ(Boxes(), c.boxes);
    // Restarting the fixture lets the next case open its test afresh.
    TearDown();
    SetUp();
  }
  // A click on the thumbnail of picture i of the gallery.
  void ClickPicture(int i, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const {
    // Clicks the centre of the thumbnail. With Control the picture is added to the choice; a plain
    // click replaces the choice.
    const ui::TRect r = run().Gallery->ThumbRect(i);
    QTest::mouseClick(run().Gallery->Viewport(), Qt::LeftButton, modifiers,
                      QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
  }
  // A click on the check box of option i.
  static void ClickCheckBox(ui::TCheckListBox& options, int i) {
    // The check indicator's rectangle comes from the style, so the click lands on the box itself
    // and ticks it as a mouse user would.
    auto* widget = static_cast<QListWidget*>(options.Widget());
    QStyleOptionViewItem option;
    option.initFrom(widget);
    option.rect = widget->visualItemRect(widget->item(i));
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box =
        widget->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, widget);
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, box.center());
  }
};

// ---- The nine checks

struct CheckCase {
  const char* what;
  std::string question;  // keys of the one question
  std::function<void(TForm3&)> answer;
  // An empty message means the press must be accepted.
  std::string message;  // UTF-8; empty: accepted
};

// The first question of each case is left unanswered or answered badly. A refusal shows one
// warning owned by the run form, keeps CurIndex at 0 and records nothing. For an area, setting
// PointChosen alone is not enough. A matching whose time ran out, and a typed answer of blanks
// while Timerv runs, are both accepted.
TEST_F(AnsweringTest, ChecksRefuseUnansweredQuestionsInTheirOrder) {
  const std::string gallery = "TypeOtvet=5\nNumberOtvet=2\n1=a.png\n2=b.png\nImgOtvet=1\n";
  const std::string matching = "TypeOtvet=3\nVList=А&Б\nVOtvetStr=А&Б\nVSootStr=1#&2#\nSlist=1&2\n";
  const CheckCase cases[] = {
      {"area, no point", "TypeOtvet=6\nImg=a.png\n", [](TForm3&) {},
       "Вы не выбрали элемент на изображении!"},
      {"area, point (0, 0)", "TypeOtvet=6\nImg=a.png\n",
       [this](TForm3&) { state().PointChosen = true; }, "Вы не выбрали элемент на изображении!"},
      {"gallery, none chosen", gallery, [](TForm3&) {},
       "Ошибка! Вы не выбрали ни одного из предложенных изображений!"},
      {"gallery, every picture", gallery,
       [this](TForm3&) {
         state().ImgOtvets.Add("1");
         state().ImgOtvets.Add("2");
       },
       "Ошибка! Все изображения не могут быть верными!"},
      {"multi-scale, none ticked", "TypeOtvet=7\nЧитать=1\n", [](TForm3&) {},
       "Ошибка! Вы не выбрали ни один из предложенных вариантов!"},
      {"matching, no row", matching, [](TForm3&) {}, "Пожалуйста установите соответствия!"},
      {"matching, one of two rows", matching,
       [this](TForm3&) {
         state().VUser.Add("А"_a);
         state().Suser.Add("1#");
       },
       "Вы установили соответствия не для всех вариантов!"},
      {"matching after its time ran out", matching,
       [this](TForm3&) { state().MatchTimedOut = true; }, ""},
      {"choice, none ticked", "TypeOtvet=0\n" + std::string(kFourOptions) + "TrueOtvet=1\n",
       [](TForm3&) {}, "Ошибка! Вы не выбрали ни один из предложенных вариантов!"},
      {"phrase of blanks", "TypeOtvet=4\nNumberOtvet=1\n1=кот\n",
       [](TForm3& r) { r.TextEnd->Text = "   "_a; }, "Ошибка! Вы не ввели текст ответа!"},
      {"typed answer of blanks", "TypeOtvet=1\nKeyBoard=да\n",
       [](TForm3& r) { r.otvet->Text = "  "_a; }, "Ошибка! Вы не ввели текст ответа!"},
      {"typed answer of blanks while the question is timed", "TypeOtvet=1\nKeyBoard=да\n",
       [](TForm3& r) {
         r.otvet->Text = "  "_a;
         r.Timerv->Enabled = true;
       },
       ""},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Written before each start, since the gallery and area questions load these files.
    WritePicture("a.png", 20, 20);
    WritePicture("b.png", 20, 20);
    OpenAndStart("[Questions]\n" + Question("В1", c.question) + Question("В2", "TypeOtvet=1\n"));
    c.answer(run());
    Press();
    if (c.message.empty()) {
      EXPECT_TRUE(dialogs->Boxes().empty());
      EXPECT_EQ(state().CurIndex, 1);
      EXPECT_EQ(ReportLines().size(), 1u);
    } else {
      ASSERT_EQ(dialogs->Boxes().size(), 1u);
      const auto& box = dialogs->Boxes()[0];
      EXPECT_EQ(rtl::ToUtf8(box.text), c.message);
      EXPECT_EQ(box.caption, "Quivora"_a);
      EXPECT_EQ(box.kind, ui::BoxKind::Warning);
      EXPECT_EQ(box.owner, &run());
      EXPECT_EQ(state().CurIndex, 0);
      EXPECT_TRUE(ReportLines().empty());
      EXPECT_TRUE(Answers().empty());
    }
    // Only the text checks change anything: they write the trimmed text back.
    if (c.question.find("TypeOtvet=1") != std::string::npos && !run().Timerv->Enabled()) {
      // A typed answer checked while its timer is off has its text trimmed back into the box, so
      // blanks leave it empty.
      EXPECT_EQ(run().otvet->Text(), "");
    }
    TearDown();
    SetUp();
  }
}

// ---- Choices

struct ChoiceCase {
  const char* what;
  std::string settings;  // extra keys of [Questions]
  std::string keys;      // extra keys of the question
  std::vector<int> ticks;
  Lines report, hidden, answers, themePoints, boxes;
};

// The answer block is the question's title, the ticked texts in list order, then #. Wrong ticks
// cancel right ones: one right and one wrong give 0%, and so do two right of four with all four
// ticked. One of two right gives 50%, and Round(3 × 0.5) = 2. PSY sums the weights of the ticked
// options, 2 + 5 = 7, with no box. MARKETING writes the numbers in ticking order, 3,1, and writes
// the texts in list order to the hidden report.
TEST_F(AnsweringTest, ChoiceAnswersAreScoredByRightAndWrongTicks) {
  const ChoiceCase cases[] = {
      {"one right, one wrong",
       "",
       "TrueOtvet=1,3\nBall=3\n",
       {0, 1},
       {"Вопрос № 1 = неверно ( 0% ) [0]"},
       {},
       {"Вопрос № 1", "альфа", "бета", "#"},
       {"0"},
       {"! Вы ответили неверно! Верный ответ:\r\n\r\nальфа\r\nгамма"}},
      {"half right: 50% and Round(1.5) = 2 points",
       "",
       "TrueOtvet=1,3\nBall=3\n",
       {0},
       {"Вопрос № 1 = верно ( 50% ) [2]"},
       {},
       {"Вопрос № 1", "альфа", "#"},
       {"2"},
       {"i Вы ответили верно!"}},
      {"all right, all ticked",
       "",
       "TrueOtvet=1 2 3 4\nBall=4\n",
       {3, 2, 1, 0},
       {"Вопрос № 1 = верно ( 100% ) [4]"},
       {},
       {"Вопрос № 1", "альфа", "бета", "гамма", "дельта", "#"},
       {"4"},
       {"i Вы ответили верно!"}},
      {"two right of four, all ticked",
       "",
       "TrueOtvet=1,2\nBall=4\n",
       {0, 1, 2, 3},
       {"Вопрос № 1 = неверно ( 0% ) [0]"},
       {},
       {"Вопрос № 1", "альфа", "бета", "гамма", "дельта", "#"},
       {"0"},
       {"! Вы ответили неверно! Верный ответ:\r\n\r\nальфа\r\nбета"}},
      {"PSY: the weights of the ticks",
       "TypeTest=PSY\n",
       "Ves=2#0#5#1\n",
       {0, 2},
       {"Вопрос № 1 = неверно ( 0% ) [7]"},
       {},
       {"Вопрос № 1", "альфа", "гамма", "#"},
       {"0"},
       {}},
      {"MARKETING: the numbers in ticking order and the texts in list order",
       "TypeTest=MARKETING\n",
       "",
       {2, 0},
       {"Вопрос № 1 = 3,1"},
       {"Вопрос № 1 = альфа,гамма"},
       {"Вопрос № 1", "альфа", "гамма", "#"},
       {"0"},
       {}},
      {"a \"Ball\" that is no number: no line, the run goes on",
       "",
       "TrueOtvet=1\nBall=три\n",
       {0},
       {},
       {},
       {"Вопрос № 1", "альфа", "#"},
       {"0"},
       {}},
      {"a right number without its option, met by the wrong box: no line, no box",
       "",
       "TrueOtvet=2,7\nBall=2\n",
       {0},
       {},
       {},
       {"Вопрос № 1", "альфа", "#"},
       {"0"},
       {}},
      {"PSY with fewer weights than the ticks need: no line, nothing recorded",
       "TypeTest=PSY\n",
       "Ves=2#1\n",
       {0, 2},
       {},
       {},
       {},
       {"0"},
       {}},
  };
  // A Ball that is no number, a right number that names no option, or too few PSY weights each
  // give no line, no box and a theme total of 0. The first two still record the answer block; the
  // PSY case does not.
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(c.what);
    OpenAndStart(
        WithTheme(c.settings,
                  Question("В1", "TypeOtvet=0\nTheme=Т\n" + std::string(kFourOptions) + c.keys) +
                      Question("В2", "TypeOtvet=1\nTheme=Т\n"),
                  2));
    // Ticks in the case's order, which the MARKETING case reads back.
    Tick(*run().Varianty, c.ticks);
    PressAndExpect(c);
  }
}

// Eight right options and Ball 1. One tick is 12.5%, shown as 12, and 0.125 points round to 0;
// five ticks are 62.5%, shown as 62, and 0.625 points round to 1. The second question is the last,
// so its press finishes the run.
TEST_F(AnsweringTest, PartPercentRoundsHalfToEven) {
  std::string options = "NumberOtvet=8\n";
  for (int i = 1; i <= 8; ++i) options += std::to_string(i) + "=в" + std::to_string(i) + "\n";
  OpenAndStart("[Questions]\n" +
               Question("В1", "TypeOtvet=0\n" + options + "TrueOtvet=1,2,3,4,5,6,7,8\nBall=1\n") +
               Question("В2", "TypeOtvet=0\n" + options + "TrueOtvet=1,2,3,4,5,6,7,8\nBall=1\n"));
  Tick(*run().Varianty, {0});
  Press();
  Tick(*run().Varianty, {0, 1, 2, 3, 4});
  Press();
  // 12.5 gives 12 and 0.125 gives 0; 62.5 gives 62 and 0.625 gives 1.
  EXPECT_EQ(ReportLines(),
            (Lines{"Вопрос № 1 = верно ( 12% ) [0]", "Вопрос № 2 = верно ( 62% ) [1]"}));
  EXPECT_TRUE(state().RunFinished);
}

// В2 has options but no TrueOtvet, so any tick is wrong; it has no theme either, so Т keeps В1's
// 5.
TEST_F(AnsweringTest, QuestionWithoutRightAnswersScoresNothing) {
  OpenAndStart(WithTheme("",
                         Question("В1", "TypeOtvet=0\nTheme=Т\n" + std::string(kFourOptions) +
                                            "TrueOtvet=1\nBall=5\n") +
                             Question("В2", "TypeOtvet=0\nBall=5\n" + std::string(kFourOptions)),
                         2));
  Tick(*run().Varianty, {0});
  Press();
  Tick(*run().Varianty, {1});
  Press();
  EXPECT_EQ(ReportLines(),
            (Lines{"Вопрос № 1 = верно ( 100% ) [5]", "Вопрос № 2 = неверно ( 0% ) [0]"}));
  EXPECT_EQ(ThemePoints(), (Lines{"5"}));
}

// ---- The other answer types

struct TypeCase {
  const char* what;
  std::string settings;
  std::string keys;  // of the question, with its TypeOtvet
  std::function<void(TForm3&)> answer;
  Lines report, hidden, answers, themePoints, boxes;
};

// Typed and phrase answers are compared upper-cased, so москва matches Москва; the wrong box shows
// the key upper-cased, and the phrase is stored upper-cased. An ordering key must end with # to
// match. Matching rows are found without case and written with commas; two of three rows after
// time-out are wrong, and the box lists every key row. The area's bounds are inclusive, and an
// area records no answer block and shows no right answer in its box.
TEST_F(AnsweringTest, EachAnswerTypeIsJudgedWhole) {
  const std::string matching =
      "TypeOtvet=3\nBall=2\nVList=Кит&Орёл&Карп\nVOtvetStr=Кит&Орёл&Карп\n"
      "VSootStr=Зверь#&Птица#&Рыба#Пресноводная#\nSlist=Зверь&Птица&Рыба&Пресноводная\n";
  // Fills VUser and Suser as the matching dialog would, one item and one answer per row.
  auto rows = [this](std::vector<std::pair<const char*, const char*>> given) {
    return [this, given](TForm3&) {
      for (auto [item, answer] : given) {
        state().VUser.Add(rtl::FromUtf8(item));
        state().Suser.Add(rtl::FromUtf8(answer));
      }
    };
  };
  // Replaces the list's items, standing in for the user's moves.
  auto order = [](std::vector<const char*> items) {
    return [items](TForm3& r) {
      r.list->Items->Clear();
      for (const char* item : items) r.list->Items->Add(rtl::FromUtf8(item));
    };
  };
  // Sets the chosen point as the area dialog would.
  auto point = [this](int x, int y) {
    return [this, x, y](TForm3&) {
      state().PointChosen = true;
      state().ClickX = x;
      state().ClickY = y;
    };
  };
  const std::string area = "TypeOtvet=6\nBall=4\nLeft=10\nTop=10\nRight=20\nBottom=20\n";
  const std::string ordering = "TypeOtvet=2\nBall=3\nNumberOtvet=3\n1=три\n2=один\n3=два\n";
  const TypeCase cases[] = {
      {"typed, another case",
       "",
       "TypeOtvet=1\nKeyBoard=Москва\nBall=2\n",
       [](TForm3& r) { r.otvet->Text = "москва"_a; },
       {"Вопрос № 1 = верно ( 100% ) [2]"},
       {},
       {"Вопрос № 1", "москва", "#"},
       {"2"},
       {"i Вы ответили верно!"}},
      {"typed, wrong",
       "",
       "TypeOtvet=1\nKeyBoard=Москва\nBall=2\n",
       [](TForm3& r) { r.otvet->Text = "Париж"_a; },
       {"Вопрос № 1 = неверно ( 0% ) [0]"},
       {},
       {"Вопрос № 1", "Париж", "#"},
       {"0"},
       {"! Вы ответили неверно! Верный ответ:\r\n\r\nМОСКВА"}},
      {"typed, MARKETING records the answer",
       "TypeTest=MARKETING\n",
       "TypeOtvet=1\nKeyBoard=Москва\nBall=2\n",
       [](TForm3& r) { r.otvet->Text = "Париж"_a; },
       {"Вопрос № 1 = Париж"},
       {"Вопрос № 1 = Париж"},
       {"Вопрос № 1", "Париж", "#"},
       {"0"},
       {}},
      {"phrase, recorded upper-cased",
       "",
       "TypeOtvet=4\nNumberOtvet=1\n1=кот\nTextEnd=Кот спит\nBall=1\n",
       [](TForm3& r) { r.TextEnd->Text = "кот СПИТ"_a; },
       {"Вопрос № 1 = верно ( 100% ) [1]"},
       {},
       {"Вопрос № 1", "КОТ СПИТ", "#"},
       {"1"},
       {"i Вы ответили верно!"}},
      {"ordering, right",
       "",
       ordering + "Str=один#два#три#\n",
       order({"один", "два", "три"}),
       {"Вопрос № 1 = верно ( 100% ) [3]"},
       {},
       {"Вопрос № 1", "один", "два", "три", "#"},
       {"3"},
       {"i Вы ответили верно!"}},
      {"ordering whose choice step fails on its wrong box: its own step still scores",
       "",
       ordering + "Str=один#два#три#\nTrueOtvet=9\n",
       order({"один", "два", "три"}),
       {"Вопрос № 1 = верно ( 100% ) [3]"},
       {},
       {"Вопрос № 1", "один", "два", "три", "#"},
       {"3"},
       {"i Вы ответили верно!"}},
      {"ordering whose key lacks the last #",
       "",
       ordering + "Str=один#два#три\n",
       order({"один", "два", "три"}),
       {"Вопрос № 1 = неверно ( 0% ) [0]"},
       {},
       {"Вопрос № 1", "один", "два", "три", "#"},
       {"0"},
       {"! Вы ответили неверно! Верный ответ:\r\n\r\nодин\r\nдва\r\nтри"}},
      {"matching, every row right",
       "",
       matching,
       rows({{"Карп", "Рыба#Пресноводная#"}, {"Кит", "Зверь#"}, {"орёл", "Птица#"}}),
       {"Вопрос № 1 = верно ( 100% ) [2]"},
       {},
       {"Вопрос № 1", "Карп = Рыба,Пресноводная", "Кит = Зверь", "орёл = Птица", "#"},
       {"2"},
       {"i Вы ответили верно!"}},
      {"matching, two of three rows after the time ran out",
       "",
       matching,
       [&](TForm3& r) {
         // Two rows are answered, and then the time-out flag lets the press past the all-rows
         // check.
         rows({{"Кит", "Зверь#"}, {"Орёл", "Птица#"}})(r);
         state().MatchTimedOut = true;
       },
       {"Вопрос № 1 = неверно ( 0% ) [0]"},
       {},
       {"Вопрос № 1", "Кит = Зверь", "Орёл = Птица", "#"},
       {"0"},
       {"! Вы ответили неверно! Верный ответ:\r\n\r\nКит = Зверь\r\nОрёл = Птица\r\n"
        "Карп = Рыба,Пресноводная"}},
      {"area, corner of the rectangle",
       "",
       area,
       point(20, 20),
       {"Вопрос № 1 = верно ( 100% ) [4]"},
       {},
       {},
       {"4"},
       {"i Вы ответили верно!"}},
      {"area, just outside",
       "",
       area,
       point(21, 15),
       {"Вопрос № 1 = неверно ( 0% ) [0]"},
       {},
       {},
       {"0"},
       {"! Вы ответили неверно!"}},
  };
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Both questions carry theme Т, and the [Themes] count of 2 keeps them both.
    OpenAndStart(WithTheme(
        c.settings, Question("В1", "Theme=Т\n" + c.keys) + Question("В2", "TypeOtvet=1\nTheme=Т\n"),
        2));
    c.answer(run());
    PressAndExpect(c);
  }
}

// ---- Gallery

TEST_F(AnsweringTest, GalleryIsScoredByTheChosenPicturesAndGivesTheThemeTheFullBall) {
  // ImgOtvet 2,4 names the right pictures by number. Control-clicks on 4 and 2 keep the choosing
  // order, a plain click on 1 replaces the choice, and Control then adds 2. The first press has
  // one right and one wrong, so 0%. The second press has one of two right: 50%, and Round(3 × 0.5)
  // = 2. The theme still gets the full Ball of 3.
  for (const char* name : {"a.png", "b.png", "c.png", "d.png"}) WritePicture(name, 30, 30);
  const std::string gallery =
      "TypeOtvet=5\nTheme=Т\nBall=3\nNumberOtvet=4\n1=a.png\n2=b.png\n3=c.png\n4=d.png\n"
      "ImgOtvet=2,4\n";
  OpenAndStart(WithTheme(
      "",
      Question("Г1", gallery) + Question("Г2", gallery) + Question("В3", "TypeOtvet=1\nTheme=Т\n"),
      3));
  ClickPicture(3, Qt::ControlModifier);
  ClickPicture(1, Qt::ControlModifier);
  EXPECT_EQ(Utf8Lines(state().ImgOtvets), (Lines{"4", "2"}));
  ClickPicture(0);
  EXPECT_EQ(Utf8Lines(state().ImgOtvets), (Lines{"1"}));
  ClickPicture(1, Qt::ControlModifier);
  Press();  // 2 is right, 1 is not
  ClickPicture(1);
  Press();  // half of the right pictures

  EXPECT_EQ(ReportLines(),
            (Lines{"Вопрос № 1 = неверно ( 0% ) [0]", "Вопрос № 2 = верно ( 50% ) [2]"}));
  EXPECT_EQ(Answers(), (Lines{"Вопрос № 1", "1", "2", "#", "Вопрос № 2", "2", "#"}));
  EXPECT_EQ(ThemePoints(), (Lines{"3"}));
  EXPECT_EQ(Boxes(),
            (Lines{"! Вы ответили неверно! Верный ответ:\r\n\r\n2\r\n4", "i Вы ответили верно!"}));
}

// The missing нет.png leaves two thumbnails, with c.png in the second place. A double click on
// that place reads option 2, which has no picture, so only a.png's 40 x 20 is shown, and no box
// appears.
TEST_F(AnsweringTest, GalleryDoubleClickShowsThePictureOfTheOptionAtItsPlaceInTheViewer) {
  WritePicture("a.png", 40, 20);
  WritePicture("c.png", 30, 60);
  // The missing second picture shifts the third into its place, and the double click reads
  // the option at the shown place.
  OpenAndStart("[Questions]\n" +
               Question("Г1", "TypeOtvet=5\nNumberOtvet=3\n1=a.png\n2=нет.png\n3=c.png\n") +
               Question("В2", "TypeOtvet=1\n"));
  ASSERT_EQ(run().Gallery->ImageCount(), 2);
  std::vector<std::pair<int, int>> shown;
  // Records each picture shown in the viewer, whose client width must match a.png's 40.
  dialogs->OnNextModal([&](ui::TForm& viewer) {
    shown.emplace_back(program->Form10->Allimage->Picture().Width(),
                       program->Form10->Allimage->Picture().Height());
    EXPECT_EQ(viewer.ClientWidth(), 40);
    viewer.Close();
  });
  for (int i : {0, 1}) {
    const ui::TRect r = run().Gallery->ThumbRect(i);
    const QPoint at((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    QTest::mouseClick(run().Gallery->Viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(run().Gallery->Viewport(), Qt::LeftButton, {}, at);
  }
  EXPECT_EQ(shown, (std::vector<std::pair<int, int>>{{40, 20}}));
  EXPECT_EQ(dialogs->ModalForms().size(), 1u);
  EXPECT_TRUE(dialogs->Boxes().empty());
}

// The survey report takes the chosen numbers in choosing order, 3,1, and the hidden report takes
// the file names in the same order; a survey shows no box.
TEST_F(AnsweringTest, SurveyGalleryRecordsNumbersAndPictureNamesInChoosingOrder) {
  for (const char* name : {"a.png", "b.png", "c.png"}) WritePicture(name, 30, 30);
  OpenAndStart("[Questions]\nON=1\nTypeTest=MARKETING\n" +
               Question("Г1", "TypeOtvet=5\nNumberOtvet=3\n1=a.png\n2=b.png\n3=c.png\n") +
               Question("В2", "TypeOtvet=1\n"));
  ClickPicture(2, Qt::ControlModifier);
  ClickPicture(0, Qt::ControlModifier);
  Press();
  EXPECT_EQ(ReportLines(), (Lines{"Вопрос № 1 = 3,1"}));
  EXPECT_EQ(HiddenLines(), (Lines{"Вопрос № 1 = c.png,a.png"}));
  EXPECT_TRUE(Boxes().empty());
}

// ---- Scales of a multi-scale test

constexpr std::string_view kScaleTest = "[Questions]\nTypeTest=M\n[SList]\nУм=\nСила=\n";

// Ticking all three options applies 2,-1 and 5-3 to the scales Ум and Сила: 0 + 2 - 3 = -1 and 0 -
// 1 = -1, while Пусто changes nothing. SB_Last keeps #0#0, the scales before the change. Back
// restores the scales from it and empties SB_Last, so answering with Читать alone gives 2 and -1,
// with no change added on top.
TEST_F(AnsweringTest, ScalesChangeOnceAndGoingBackRestoresThem) {
  OpenAndStart(std::string(kScaleTest) +
               Question("Ш1", "TypeOtvet=7\nЧитать=2,-1\nСпорт=5-3\nПусто=\n") +
               Question("Ш2", "TypeOtvet=7\nИгры=1,1\n"));
  ASSERT_EQ(Utf8Lines(state().SB), (Lines{"0", "0"}));
  Tick(*run().MV, {0, 1, 2});
  Press();
  EXPECT_EQ(Utf8Lines(state().SB), (Lines{"-1", "-1"}));
  EXPECT_EQ(Utf8Lines(state().SB_Last), (Lines{"#0#0"}));
  EXPECT_EQ(ReportLines(), (Lines{"Вопрос № 1 = неверно ( 0% ) [0]"}));
  // A scale question writes a report line but no answer block.
  EXPECT_TRUE(Answers().empty());

  run().BackClick();
  EXPECT_EQ(Utf8Lines(state().SB), (Lines{"0", "0"}));
  EXPECT_TRUE(state().SB_Last.Count() == 0);
  Tick(*run().MV, {0});
  Press();
  EXPECT_EQ(Utf8Lines(state().SB), (Lines{"2", "-1"}));
  EXPECT_EQ(Utf8Lines(state().SB_Last), (Lines{"#0#0"}));
}

// Много has three changes for two scales, so each press fails: the scales stay at 0 with no
// snapshot, and the run stays on Ш1. Once Много is unticked, the press applies Читать alone and
// moves on.
TEST_F(AnsweringTest, ScaleChangesThatFailChangeNothingAndTheQuestionStays) {
  OpenAndStart(std::string(kScaleTest) + Question("Ш1", "TypeOtvet=7\nЧитать=2,-1\nМного=1,1,1\n") +
               Question("Ш2", "TypeOtvet=7\nИгры=1\n"));
  Tick(*run().MV, {0, 1});
  Press();
  Press();
  EXPECT_EQ(state().CurIndex, 0);
  EXPECT_EQ(Utf8Lines(state().SB), (Lines{"0", "0"}));
  EXPECT_TRUE(state().SB_Last.Count() == 0);
  Tick(*run().MV, {1});  // the option with too many changes cleared
  Press();
  EXPECT_EQ(state().CurIndex, 1);
  EXPECT_EQ(Utf8Lines(state().SB), (Lines{"2", "-1"}));
  EXPECT_EQ(Utf8Lines(state().SB_Last), (Lines{"#0#0"}));
}

// ---- Answering again, failures and the end of the run

TEST_F(AnsweringTest, AnsweringAgainReplacesTheLineTheBlockAndTheThemePoints) {
  // Nazad=yes lets Back return to В1. Answering it again wrongly replaces its report line in
  // place, moves its answer block after В2's, and takes its 3 points back from Т, leaving only
  // В2's 2.
  OpenAndStart(WithTheme("Nazad=yes\n",
                         Question("В1", "TypeOtvet=0\nTheme=Т\n" + std::string(kFourOptions) +
                                            "TrueOtvet=1\nBall=3\n") +
                             Question("В2", "TypeOtvet=1\nKeyBoard=да\nBall=2\nTheme=Т\n") +
                             Question("В3", "TypeOtvet=1\nTheme=Т\n"),
                         3));
  Tick(*run().Varianty, {0});
  Press();
  run().otvet->Text = "да"_a;
  Press();
  EXPECT_EQ(ThemePoints(), (Lines{"5"}));
  QTest::mouseClick(run().Back->Widget(), Qt::LeftButton);
  QTest::mouseClick(run().Back->Widget(), Qt::LeftButton);
  ASSERT_EQ(state().CurIndex, 0);
  Tick(*run().Varianty, {1});
  Press();

  EXPECT_EQ(state().CurIndex, 1);
  EXPECT_EQ(ReportLines(),
            (Lines{"Вопрос № 1 = неверно ( 0% ) [0]", "Вопрос № 2 = верно ( 100% ) [2]"}));
  EXPECT_EQ(form4().Report->Items->Objects[5](), 1);
  EXPECT_EQ(Answers(), (Lines{"Вопрос № 2", "да", "#", "Вопрос № 1", "бета", "#"}));
  EXPECT_EQ(ThemePoints(), (Lines{"2"}));
}

// TrueOtvet names 5, which the four options lack. The first press, one of two right, gives 50% and
// 1 point. A wrong answer would make the wrong box name option 5, so that press fails before its
// line; the run still moves on, and the old line and its point stand, with no box. A third answer
// replaces the old one rather than adding to it.
TEST_F(AnsweringTest, FailedPressWhenAnsweringAgainChangesNoPointsAndAnotherPressCounts) {
  OpenAndStart(WithTheme("Nazad=yes\n",
                         Question("В1", "TypeOtvet=0\nTheme=Т\n" + std::string(kFourOptions) +
                                            "TrueOtvet=1,5\nBall=2\n") +
                             Question("В2", "TypeOtvet=1\nKeyBoard=да\nTheme=Т\n"),
                         2));
  Tick(*run().Varianty, {0});
  Press();  // one of two right numbers: 50%, Round(1) = 1 point
  ASSERT_EQ(state().CurIndex, 1);
  EXPECT_EQ(ReportLines(), (Lines{"Вопрос № 1 = верно ( 50% ) [1]"}));
  EXPECT_EQ(ThemePoints(), (Lines{"1"}));

  // Wrong now: the wrong box would name option 5, which the question lacks, so the choice
  // step fails before its line; the old line and its points stand.
  QTest::mouseClick(run().Back->Widget(), Qt::LeftButton);
  ASSERT_EQ(state().CurIndex, 0);
  Tick(*run().Varianty, {1});
  Press();
  EXPECT_EQ(state().CurIndex, 1);
  EXPECT_EQ(ReportLines(), (Lines{"Вопрос № 1 = верно ( 50% ) [1]"}));
  EXPECT_EQ(ThemePoints(), (Lines{"1"}));

  // Answered once more: the line and its points are replaced, not added to.
  QTest::mouseClick(run().Back->Widget(), Qt::LeftButton);
  Tick(*run().Varianty, {0});
  Press();
  EXPECT_EQ(ReportLines(), (Lines{"Вопрос № 1 = верно ( 50% ) [1]"}));
  EXPECT_EQ(ThemePoints(), (Lines{"1"}));
  EXPECT_EQ(Boxes(), (Lines{"i Вы ответили верно!", "i Вы ответили верно!"}));
}

// Without Ball, the line's brackets are empty, and a one-question run then finishes. Where themes
// are counted, the empty points make the press fail after the right box: the question stays, no
// line is written, and Т keeps 0. A second press does the same.
TEST_F(AnsweringTest, RightAnswerWithoutBallHasEmptyPointsAndFailsWhereThemesCount) {
  const std::string typed = "TypeOtvet=1\nKeyBoard=да\nTheme=Т\n";
  OpenAndStart("[Questions]\n" + Question("В1", typed));
  run().otvet->Text = "да"_a;
  Press();
  EXPECT_EQ(ReportLines(), (Lines{"Вопрос № 1 = верно ( 100% ) []"}));
  EXPECT_TRUE(state().RunFinished);
  TearDown();
  SetUp();

  OpenAndStart(WithTheme("", Question("В1", typed) + Question("В2", typed), 2));
  run().otvet->Text = "да"_a;
  Press();
  Press();
  EXPECT_EQ(state().CurIndex, 0);
  EXPECT_FALSE(state().RunFinished);
  EXPECT_TRUE(ReportLines().empty());
  EXPECT_EQ(ThemePoints(), (Lines{"0"}));
  EXPECT_EQ(Boxes(), (Lines{"i Вы ответили верно!", "i Вы ответили верно!"}));
}

// Comment=1 shows the comment group only under the last question; the last press finishes the run
// without moving CurIndex past 2.
TEST_F(AnsweringTest, CommentBoxShowsUnderTheLastQuestionAndTheLastAnswerEndsTheRun) {
  const std::string typed = "TypeOtvet=1\nKeyBoard=да\nBall=1\n";
  OpenAndStart("[Questions]\nComment=1\n" + Question("В1", typed) + Question("В2", typed) +
               Question("В3", typed));
  for (int question = 0; question < 3; ++question) {
    EXPECT_EQ(run().CommentGroup->Visible(), question == 2) << question;
    run().otvet->Text = "да"_a;
    Press();
  }
  EXPECT_TRUE(state().RunFinished);
  EXPECT_EQ(state().CurIndex, 2);
  EXPECT_EQ(ReportLines().size(), 3u);
}

// ---- The panels' own controls

TEST_F(AnsweringTest, MouseTicksKeepTheTickingOrderAndEnterActsAsNext) {
  // Mouse ticks record the option numbers in ticking order, 3 then 1, and unticking 3 removes it.
  // Enter on the option list and Enter in the typed answer each act as Next; "no" against
  // KeyBoard=да is wrong.
  OpenAndStart(
      "[Questions]\n" +
      Question("В1", "TypeOtvet=0\nBall=1\n" + std::string(kFourOptions) + "TrueOtvet=1\n") +
      Question("В2", "TypeOtvet=1\nKeyBoard=да\n") + Question("В3", "TypeOtvet=1\n"));
  ClickCheckBox(*run().Varianty, 2);
  ClickCheckBox(*run().Varianty, 0);
  EXPECT_EQ(Utf8Lines(state().userans), (Lines{"3", "1"}));
  ClickCheckBox(*run().Varianty, 2);
  EXPECT_EQ(Utf8Lines(state().userans), (Lines{"1"}));
  EXPECT_FALSE(run().Varianty->Checked[2]);

  run().Varianty->SetFocus();
  QTest::keyClick(run().Varianty->Widget(), Qt::Key_Return);
  ASSERT_EQ(state().CurIndex, 1);
  run().otvet->SetFocus();
  QTest::keyClicks(run().otvet->Widget(), "no");
  QTest::keyClick(run().otvet->Widget(), Qt::Key_Return);
  EXPECT_EQ(state().CurIndex, 2);
  EXPECT_EQ(ReportLines(),
            (Lines{"Вопрос № 1 = верно ( 100% ) [1]", "Вопрос № 2 = неверно ( 0% ) [0]"}));
}

// A double click on an option opens the text dialog with that option's whole text.
TEST_F(AnsweringTest, OptionDoubleClickShowsItsWholeText) {
  OpenAndStart("[Questions]\n" + Question("В1", "TypeOtvet=0\n" + std::string(kFourOptions)));
  rtl::AnsiString shown;
  dialogs->OnNextModal([&](ui::TForm& form) {
    shown = program->Form15->Variant->Text;
    form.Close();
  });
  auto* widget = static_cast<QListWidget*>(run().Varianty->Widget());
  const QPoint at = widget->visualItemRect(widget->item(1)).center();
  QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(widget->viewport(), Qt::LeftButton, {}, at);
  EXPECT_EQ(shown, "бета"_a);
}

// Every exchange of the shuffle swaps an item with itself.
class NoShuffle : public rtl::RandomGenerator {
 public:
  void Reseed(std::uint64_t) override {}
  int Next(int) override { return 0; }
};

// The non-shuffling generator is installed only for the start, so the ordering list shows а б в г.
// Down on the last item wraps it to the top and selects it; Up on the first item wraps it to the
// bottom and clears the selection. After г is moved up twice from place 2, the list reads г б в а,
// the key's order, so the answer is right; with no Ball, its points are empty.
TEST_F(AnsweringTest, UpAndDownWrapAroundTheEnds) {
  rtl::SetRandomGenerator(std::make_unique<NoShuffle>());
  OpenAndStart("[Questions]\n" +
               Question("П1", "TypeOtvet=2\nNumberOtvet=4\n1=а\n2=б\n3=в\n4=г\nStr=г#б#в#а#\n") +
               Question("В2", "TypeOtvet=1\n"));
  rtl::SetRandomGenerator(nullptr);
  ui::TListBox& list = *run().list;
  ASSERT_EQ(Utf8Lines(*list.Items), (Lines{"а", "б", "в", "г"}));
  list.ItemIndex = 3;
  QTest::mouseClick(run().down->Widget(), Qt::LeftButton);
  EXPECT_EQ(Utf8Lines(*list.Items), (Lines{"г", "а", "б", "в"}));
  EXPECT_EQ(list.ItemIndex(), 0);
  QTest::mouseClick(run().up->Widget(), Qt::LeftButton);
  EXPECT_EQ(Utf8Lines(*list.Items), (Lines{"а", "б", "в", "г"}));
  EXPECT_EQ(list.ItemIndex(), -1);
  QTest::mouseClick(run().up->Widget(), Qt::LeftButton);  // nothing selected: nothing moves
  list.ItemIndex = 0;
  QTest::mouseClick(run().down->Widget(), Qt::LeftButton);
  QTest::mouseClick(run().down->Widget(), Qt::LeftButton);
  QTest::mouseClick(run().down->Widget(), Qt::LeftButton);
  EXPECT_EQ(Utf8Lines(*list.Items), (Lines{"б", "в", "г", "а"}));
  list.ItemIndex = 2;
  QTest::mouseClick(run().up->Widget(), Qt::LeftButton);
  QTest::mouseClick(run().up->Widget(), Qt::LeftButton);
  Press();
  EXPECT_EQ(ReportLines(), (Lines{"Вопрос № 1 = верно ( 100% ) []"}));
}

// Row Орёл is answered first, with Птица, the first of Slist's items, and then Кит with Зверь. The
// rows are kept in answering order, and every one matches the key.
TEST_F(AnsweringTest, MatchingRowsAreAnsweredInTheDialog) {
  OpenAndStart("[Questions]\n" +
               Question("С1",
                        "TypeOtvet=3\nBall=1\nVList=Кит&Орёл\nVOtvetStr=Кит&Орёл\n"
                        "VSootStr=Зверь#&Птица#\nSlist=Птица&Зверь\n") +
               Question("В2", "TypeOtvet=1\n"));
  auto* widget = static_cast<QListWidget*>(run().vlist->Widget());
  for (int row : {1, 0}) {
    dialogs->OnNextModal([&, row](ui::TForm&) {
      ui::TCheckListBox& choices = *program->Form13->CheckListBox;
      Tick(choices, {row == 1 ? 0 : 1});
      QTest::mouseClick(program->Form13->Button1->Widget(), Qt::LeftButton);
    });
    const QPoint at = widget->visualItemRect(widget->item(row)).center();
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(widget->viewport(), Qt::LeftButton, {}, at);
  }
  EXPECT_EQ(Utf8Lines(state().VUser), (Lines{"Орёл", "Кит"}));
  EXPECT_EQ(Utf8Lines(state().Suser), (Lines{"Птица#", "Зверь#"}));
  Press();
  EXPECT_EQ(ReportLines(), (Lines{"Вопрос № 1 = верно ( 100% ) [1]"}));
  EXPECT_EQ(Answers(), (Lines{"Вопрос № 1", "Орёл = Птица", "Кит = Зверь", "#"}));
}

// A double click on the question's picture opens the area dialog, which shows схема.png at its own
// width. The click at 12, 15 lies inside 10 to 20, so the answer is right and earns Ball 2.
TEST_F(AnsweringTest, AreaPointIsChosenByAClickOnThePictureInTheDialog) {
  WritePicture("схема.png", 60, 40);
  OpenAndStart("[Questions]\n" +
               Question("О1",
                        "TypeOtvet=6\nImg=схема.png\nBall=2\nLeft=10\nTop=10\nRight=20\n"
                        "Bottom=20\n") +
               Question("В2", "TypeOtvet=1\n"));
  int width = 0;
  dialogs->OnNextModal([&](ui::TForm&) {
    width = program->Form14->Image1->Width;
    QTest::mouseClick(program->Form14->Image1->Widget(), Qt::LeftButton, {}, QPoint(12, 15));
  });
  QTest::mouseDClick(run().Img->Widget(), Qt::LeftButton, {},
                     QPoint(run().Img->Width / 2, run().Img->Height / 2));
  EXPECT_EQ(width, 60);
  EXPECT_TRUE(state().PointChosen);
  EXPECT_EQ(state().ClickX, 12);
  EXPECT_EQ(state().ClickY, 15);
  Press();
  EXPECT_EQ(ReportLines(), (Lines{"Вопрос № 1 = верно ( 100% ) [2]"}));
}

}  // namespace
}  // namespace shell::testing
