// Question display: the panel and the filling of each answer type, the counter and the live
// messages across Next and Back, version-"3" texts, the options of a multi-scale question, the
// keys that carry over from the question before, HTML texts, and the displays that end early.
#include <QImage>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <utility>

#include "rtl/clock.h"
#include "support/labels.h"
#include "support/run_fixture.h"
#include "support/screenshot.h"
#include "windows/Unit1.h"
#include "windows/Unit12.h"

namespace shell::testing {
namespace {

using Lines = std::vector<std::string>;

Lines Sorted(Lines lines) {
  std::sort(lines.begin(), lines.end());
  return lines;
}

// One question of every answer type, in type order. The gallery names one picture that
// exists, one that does not and one outside the media folder, which exists there.
constexpr std::string_view kEveryType =
    "[Questions]\n"
    "[Выбор]\nVopros=Выберите\nTypeOtvet=0\nNumberOtvet=3\n1=альфа\n2=бета\n3=гамма\n"
    "TrueOtvet=1, 3\n"
    "[Ввод]\nVopros=Введите\nTypeOtvet=1\nKeyBoard=ёлка Tree\n"
    "[Порядок]\nVopros=Упорядочьте\nTypeOtvet=2\nNumberOtvet=4\n1=один\n2=два\n3=три\n"
    "4=четыре\n"
    "[Пары]\nVopros=Сопоставьте\nTypeOtvet=3\nVList=А&&Б&\nVOtvetStr=А&Б\nVSootStr=1#&2#\n"
    "Slist=1&2&3\n"
    "[Фраза]\nVopros=Закончите\nTypeOtvet=4\nNumberOtvet=2\n1=кот\n2=пёс\n"
    "[Галерея]\nVopros=Найдите\nTypeOtvet=5\nNumberOtvet=3\n1=нет.png\n2=../вне.png\n"
    "3=Флаг.PNG\nImgOtvet=x3\n"
    "[Область]\nVopros=Кликните\nTypeOtvet=6\nImg=схема.png\nLeft=10\nTop=20\nRight=30\n"
    "Bottom=40\n"
    "[Шкалы]\nVopros=Что ближе?\nTypeOtvet=7\nЛюблю читать=1\ntime=5\nЛюблю спорт=2\n"
    "h=1\n";

// Each test runs with two real pictures in the media folder, "Files/t", plus a copy one folder
// above it.
class DisplayTest : public RunTest {
 protected:
  void SetUp() override {
    RunTest::SetUp();
    WritePicture("флаг.png", 16, 12);
    WritePicture("схема.png", 40, 30);
    // The copy makes "../вне.png" from the gallery question name an existing file, so its refusal
    // cannot come from the file being missing.
    WriteFile("Files/вне.png", ReadFile("Files/t/флаг.png"));
  }
};

// Walks the eight questions of kEveryType, checking that each shows its own panel and loads its
// keys.
TEST_F(DisplayTest, EachAnswerTypeShowsItsPanelFilled) {
  OpenAndStart(kEveryType);
  TForm3& run = form3();
  // The loop index stands for both the answer type and the panel index, because kEveryType lists
  // the types in order. OpenAndStart already shows the first question, so Next is only called from
  // type 1 on.
  for (int type = 0; type < 8; ++type) {
    SCOPED_TRACE(type);
    if (type > 0) run.ShowNextQuestion();
    EXPECT_EQ(ShownPanel(), run.AnswerPanels()[type]);
    EXPECT_EQ(state().AnswerType, type);
    // An empty result means NarrowLabels reported no label on the form.
    EXPECT_EQ(ui::testing::NarrowLabels(), "");  // the panel's caption among them
    switch (type) {
      case 0:
        EXPECT_EQ(Utf8Lines(*run.Varianty->Items), (Lines{"альфа", "бета", "гамма"}));
        EXPECT_EQ(run.Varianty->ItemIndex(), 0);
        // "TrueOtvet=1, 3" is split at the comma with the blank dropped, giving exactly "1" and
        // "3".
        EXPECT_EQ(Utf8Lines(state().trueans), (Lines{"1", "3"}));
        EXPECT_TRUE(state().TrueImgOtvets.Count() == 0);
        break;
      case 1:
        // The expected typed answer is stored upper-cased, with "ё" becoming "Ё" and the Latin
        // part upper-cased too. The entry field itself starts empty.
        EXPECT_EQ(rtl::ToUtf8(state().TypedAnswer), "ЁЛКА TREE");
        EXPECT_EQ(run.otvet->Text(), "");
        EXPECT_EQ(run.Varianty->Items->Count(), 0);
        break;
      case 2:
        EXPECT_EQ(Sorted(Utf8Lines(*run.list->Items)), Sorted({"один", "два", "три", "четыре"}));
        EXPECT_EQ(run.list->ItemIndex(), 0);
        break;
      case 3:
        // "VList=А&&Б&" gives two items, so the empty pieces between and after the ampersands are
        // not kept.
        EXPECT_EQ(Utf8Lines(*run.vlist->Items), (Lines{"А", "Б"}));
        EXPECT_EQ(Utf8Lines(state().Vtrue), (Lines{"А", "Б"}));
        EXPECT_EQ(Utf8Lines(state().Strue), (Lines{"1#", "2#"}));
        EXPECT_EQ(Utf8Lines(state().Slist), (Lines{"1", "2", "3"}));
        break;
      case 4:
        EXPECT_EQ(Sorted(Utf8Lines(*run.OprList->Items)), Sorted({"кот", "пёс"}));
        EXPECT_EQ(run.TextEnd->Text(), "");
        EXPECT_EQ(run.list->Items->Count(), 0);
        break;
      case 5:
        // The missing file is skipped, the one outside the folder refused; the name is found
        // without regard to case and keeps the test's spelling.
        ASSERT_EQ(run.Gallery->ImageCount(), 1);
        // Only "Флаг.PNG" survives from the three gallery entries, and its text keeps the test's
        // spelling even though the file on disk is "флаг.png".
        EXPECT_EQ(rtl::ToUtf8(run.Gallery->ImageUserText[0]()), "Флаг.PNG");
        EXPECT_TRUE(run.Gallery->Enabled());
        // "ImgOtvet=x3" ends up as the single entry "3".
        EXPECT_EQ(Utf8Lines(state().TrueImgOtvets), (Lines{"3"}));
        break;
      case 6:
        // 40×30 is the size SetUp gave "схема.png", so the picture really was loaded. The area
        // corners are taken as written, and no point counts as chosen before a click.
        EXPECT_EQ(run.Img->Picture().Width(), 40);
        EXPECT_EQ(run.Img->Picture().Height(), 30);
        EXPECT_EQ(state().AreaLeft, 10);
        EXPECT_EQ(state().AreaTop, 20);
        EXPECT_EQ(state().AreaRight, 30);
        EXPECT_EQ(state().AreaBottom, 40);
        EXPECT_FALSE(state().PointChosen);
        break;
      case 7:
        // Only the two statement keys become options; "time" and "h" do not appear in the list.
        EXPECT_EQ(Utf8Lines(*run.MV->Items), (Lines{"Люблю читать", "Люблю спорт"}));
        break;
    }
  }
}

// Three plain questions with Back allowed. The taker's name appears in the messages sent as the
// taker moves.
TEST_F(DisplayTest, CounterAndLiveMessagesFollowNextAndBack) {
  ListenForMessages();
  OpenAndStart(
      "[Questions]\nTypeTest=OPR\nNazad=yes\n"
      "[В1]\nVopros=1\n[В2]\nVopros=2\n[В3]\nVopros=3\n",
      "Сидоров");
  TForm3& run = form3();
  EXPECT_EQ(Counter(), "Вопрос № 1   из   3");
  run.ShowNextQuestion();
  EXPECT_EQ(Counter(), "Вопрос № 2   из   3");
  EXPECT_EQ(QuestionLines(), (Lines{"2"}));
  // The comment group is shown by hand so the next step can prove that Back hides it.
  run.CommentGroup->Show();
  run.Back->Click();
  EXPECT_EQ(Counter(), "Вопрос № 1   из   3");
  EXPECT_EQ(QuestionLines(), (Lines{"1"}));
  EXPECT_FALSE(run.CommentGroup->Visible());
  // On the first question Back shows nothing new but still reports the move.
  run.vopros->Text = "untouched";
  run.Back->Click();
  EXPECT_EQ(state().CurIndex, 0);
  EXPECT_EQ(QuestionLines(), (Lines{"untouched"}));
  // The first three messages come from the start. Then "+2\3" is sent for Next and "-1\3" for
  // Back, and the second "-1\3" comes from Back on the first question, even though nothing moved.
  EXPECT_EQ(ReceivedMessages(),
            (Lines{"17915Сидоров\r\n", "19315t\r\n", "num1\\3\r\n", "Сидоров+2\\3\r\n",
                   "Сидоров-1\\3\r\n", "Сидоров-1\\3\r\n"}));
}

// With version 3, each "#" ends a line and empty lines are dropped, so "##" and the trailing "#"
// add nothing. В2 has no "Vopros" of its own and shows В1's text again.
TEST_F(DisplayTest, VersionThreeTextsSplitAtHashAndCarryOver) {
  OpenAndStart(
      "[Questions]\n[Version]\nVersion=3\n"
      "[В1]\nVopros=Первая строка##Вторая строка#\n[В2]\nNumberOtvet=1\n1=да\n");
  EXPECT_EQ(QuestionLines(), (Lines{"Первая строка", "Вторая строка"}));
  form3().ShowNextQuestion();
  EXPECT_EQ(QuestionLines(), (Lines{"Первая строка", "Вторая строка"}));
}

// Without version 3, "#" is plain text, and a question with no "Vopros" shows nothing.
TEST_F(DisplayTest, PlainTextsKeepTheirHashesAndDoNotCarryOver) {
  OpenAndStart("[Questions]\n[В1]\nVopros=Один#два\n[В2]\nNumberOtvet=1\n1=да\n");
  EXPECT_EQ(QuestionLines(), (Lines{"Один#два"}));
  form3().ShowNextQuestion();
  EXPECT_TRUE(QuestionLines().empty());
}

// Each question leaves out keys that the one before it set.
TEST_F(DisplayTest, MissingKeysCarryOverFromTheQuestionBefore) {
  OpenAndStart(
      "[Questions]\n"
      "[Область]\nTypeOtvet=6\nImg=схема.png\nLeft=1\nTop=2\nRight=3\nBottom=4\n"
      "KeyBoard=да\n"
      "[Ещё область]\nTop=7\n"
      "[Пары]\nTypeOtvet=3\nVList=А&Б\n"
      "[Ещё пары]\nVOtvetStr=В\n"
      "[Выбор]\nTypeOtvet=0\nNumberOtvet=4\n2=два\n4=четыре\n");
  TForm3& run = form3();
  run.ShowNextQuestion();
  EXPECT_EQ(ShownPanel(), run.OblastPanel);
  // "Ещё область" sets only Top=7; Left, Right and Bottom keep 1, 3 and 4 from "Область", and
  // TypeOtvet 6 carries over too.
  EXPECT_EQ((std::vector{state().AreaLeft, state().AreaTop, state().AreaRight, state().AreaBottom}),
            (std::vector{1, 7, 3, 4}));
  // Without an "Img" of its own the area question has no picture.
  EXPECT_TRUE(run.Img->Picture().Empty());
  EXPECT_EQ(rtl::ToUtf8(state().TypedAnswer), "ДА");

  run.ShowNextQuestion();
  // Each list of a matching question defaults to the one read before it.
  EXPECT_EQ(Utf8Lines(*run.vlist->Items), (Lines{"А", "Б"}));
  EXPECT_EQ(Utf8Lines(state().Vtrue), (Lines{"А", "Б"}));
  EXPECT_EQ(Utf8Lines(state().Slist), (Lines{"А", "Б"}));
  // "Ещё пары" sets only "VOtvetStr" and keeps the matching panel through the carried TypeOtvet.
  // Yet its vlist is empty, and both Strue and Slist read "В".
  run.ShowNextQuestion();
  EXPECT_EQ(ShownPanel(), run.soot);
  EXPECT_TRUE(run.vlist->Items->Count() == 0);
  EXPECT_EQ(Utf8Lines(state().Strue), (Lines{"В"}));
  EXPECT_EQ(Utf8Lines(state().Slist), (Lines{"В"}));

  run.ShowNextQuestion();
  // A missing option repeats the one before it; the first has nothing before it.
  EXPECT_EQ(Utf8Lines(*run.Varianty->Items), (Lines{"", "два", "два", "четыре"}));
}

// Each "#"-separated snapshot in SB_Last holds the scale values to restore when Back returns to
// that multi-scale question.
TEST_F(DisplayTest, GoingBackRestoresTheScalesOfAMultiScaleQuestion) {
  OpenAndStart(
      "[Questions]\nNazad=yes\n[SList]\nА=\nБ=\n"
      "[Ш1]\nTypeOtvet=7\nда=1,1\n[Ш2]\nнет=0,1\n[Ш3]\nможет=1,0\n");
  // The three questions are all multi-scale: Ш2 and Ш3 inherit TypeOtvet 7 from Ш1.
  TForm3& run = form3();
  // What scoring leaves: one snapshot per scored multi-scale question.
  state().SB_Last.Add("1#2#");
  state().SB_Last.Add("3#4");
  run.ShowNextQuestion();
  run.ShowNextQuestion();
  run.Back->Click();
  // Back from Ш3 to Ш2 takes the last snapshot, "3#4", off SB_Last and splits it into SB as "3"
  // and "4".
  EXPECT_EQ(Utf8Lines(state().SB), (Lines{"3", "4"}));
  EXPECT_EQ(Utf8Lines(state().SB_Last), (Lines{"1#2#"}));
  EXPECT_EQ(Utf8Lines(*run.MV->Items), (Lines{"нет"}));
  // Going forward keeps the scales as they are.
  run.ShowNextQuestion();
  EXPECT_EQ(Utf8Lines(state().SB), (Lines{"3", "4"}));
  // A missing snapshot ends the display after the options, with the scales unchanged.
  run.Back->Click();
  run.Back->Click();
  EXPECT_EQ(Counter(), "Вопрос № 1   из   3");
  // "1#2#" restores just "1" and "2", so the trailing "#" adds no empty scale.
  EXPECT_EQ(Utf8Lines(state().SB), (Lines{"1", "2"}));
  state().SB_Last.Clear();
  run.ShowNextQuestion();
  run.Back->Click();
  // With no snapshot left, Back still lists Ш1's option but leaves SB as it was.
  EXPECT_EQ(Utf8Lines(*run.MV->Items), (Lines{"да"}));
  EXPECT_EQ(Utf8Lines(state().SB), (Lines{"1", "2"}));
}

// The first display runs fully, and each later one stops at a different step.
TEST_F(DisplayTest, FailingStepEndsTheDisplayWhereItFails) {
  OpenAndStart(
      "[Questions]\nGeneralTime=net\nTime=20\n"
      "[В1]\nTypeOtvet=1\n[В2]\nVopros=Время?\nTypeOtvet=0\nTime=abc\n"
      "[В3]\nVopros=Без вариантов\nTypeOtvet=0\n[В4]\nTime=0\nNumberOtvet=1\n1=да\n");
  TForm3& run = form3();
  // The first question's countdown runs, since Time=20 is valid there.
  EXPECT_TRUE(run.Timerv->Enabled());
  run.ShowNextQuestion();
  // Stopped at the time: the timer off, the typed-answer panel still there.
  EXPECT_EQ(Counter(), "Вопрос № 2   из   4");
  EXPECT_EQ(QuestionLines(), (Lines{"Время?"}));
  // "Time=abc" cannot be read. The counter and text are already updated, but the timer stays off
  // and the panel of В1 remains, because the display stopped before the answer type was applied.
  EXPECT_FALSE(run.Timerv->Enabled());
  EXPECT_EQ(ShownPanel(), run.keyboard);

  run.ShowNextQuestion();
  // No "NumberOtvet": the choice panel without options.
  EXPECT_EQ(ShownPanel(), run.vybor);
  EXPECT_EQ(run.Varianty->Items->Count(), 0);

  run.ShowNextQuestion();
  // "Time" 0: no countdown for this question.
  EXPECT_FALSE(run.Timerv->Enabled());
  // В4 inherits TypeOtvet 0 and fills its one option, while "Time=0" leaves the timer off.
  EXPECT_EQ(run.Varianty->Items->Count(), 1);
}

// The question file is removed before Next. The counter still advances to 2 of 2, but the old
// question's text, options and answer lists are all emptied.
TEST_F(DisplayTest, TestFileGoneAtDisplayLeavesNoOldQuestionUnderTheNewCounter) {
  OpenAndStart(
      "[Questions]\n"
      "[В1]\nVopros=Первый?\nTypeOtvet=0\nNumberOtvet=2\n1=да\n2=нет\nTrueOtvet=1\n"
      "[В2]\nVopros=Второй?\nTypeOtvet=0\nNumberOtvet=1\n1=да\n");
  TForm3& run = form3();
  // Answer state is set by hand so the test can see that it is wiped.
  run.Varianty->Checked[0] = true;
  state().userans.Add("1");
  state().ImgOtvets.Add("1");
  // The test's folder gone away, as a network folder may.
  RemoveFile("Base/A/t.qv");
  run.ShowNextQuestion();
  EXPECT_EQ(state().CurIndex, 1);
  EXPECT_EQ(Counter(), "Вопрос № 2   из   2");
  EXPECT_TRUE(QuestionLines().empty());
  EXPECT_EQ(run.Varianty->Items->Count(), 0);
  EXPECT_EQ(state().userans.Count(), 0);
  EXPECT_EQ(state().ImgOtvets.Count(), 0);
  EXPECT_EQ(state().trueans.Count(), 0);
}

TEST_F(DisplayTest, HtmlTextsGoIntoTheHtmlView) {
  OpenAndStart(
      "[Questions]\nHTML=1\n[Version]\nVersion=3\n"
      "[В1]\nVopros=<p><b>Жирный</b> вопрос</p>#<p>вторая</p>\n[В2]\nVopros=<i>Два</i>\n");
  TForm3& run = form3();
  // With "HTML=1" the text goes to the HTML view, whose base folder is the media folder. The tags
  // are rendered, not shown as text.
  EXPECT_FALSE(run.vopros->Visible());
  EXPECT_TRUE(run.VoprosHTML->Visible());
  EXPECT_EQ(run.VoprosHTML->BaseFolder(), AnsiPath("Files/t"));
  const std::string shown = rtl::ToUtf8(run.VoprosHTML->DocumentText());
  EXPECT_NE(shown.find("Жирный вопрос"), std::string::npos);
  EXPECT_EQ(shown.find("<b>"), std::string::npos);
  run.ShowNextQuestion();
  EXPECT_EQ(rtl::ToUtf8(rtl::Trim(run.VoprosHTML->DocumentText())), "Два");
}

// Draws the scripted numbers in order.
class ScriptedDraws : public rtl::RandomGenerator {
 public:
  // The draws are handed out in the order given.
  explicit ScriptedDraws(std::vector<int> draws) : draws_(std::move(draws)) {}
  // Reseeding is ignored so the script is not disturbed.
  void Reseed(std::uint64_t) override {}
  int Next(int range) override {
    // Once the script runs out, or when a draw is not below range, 0 is returned. For example,
    // range 4 with draw 5 gives 0.
    const int draw = next_ < draws_.size() ? draws_[next_++] : 0;
    return draw < range ? draw : 0;
  }

 private:
  std::vector<int> draws_;
  std::size_t next_ = 0;
};

// Items а б в г: swapping 0 and 3 gives г б в а, swapping 1 and 2 gives г в б а, swapping 0 and 0
// changes nothing, and swapping 2 and 3 gives г в а б. Words кот пёс ёж: swapping 2 and 0 gives ёж
// пёс кот, then swapping 0 and 1 gives пёс ёж кот.
TEST_F(DisplayTest, OrderingItemsAndPhraseWordsAreShuffledByExchangesOfDrawnPairs) {
  // Four items, four exchanges: (0 3) (1 2) (0 0) (2 3); then three words: (2 0) (1 1) (0 1).
  rtl::SetRandomGenerator(
      std::make_unique<ScriptedDraws>(std::vector<int>{0, 3, 1, 2, 0, 0, 2, 3, 2, 0, 1, 1, 0, 1}));
  OpenAndStart(
      "[Questions]\n"
      "[П]\nTypeOtvet=2\nNumberOtvet=4\n1=а\n2=б\n3=в\n4=г\n"
      "[Ф]\nTypeOtvet=4\nNumberOtvet=3\n1=кот\n2=пёс\n3=ёж\n");
  EXPECT_EQ(Utf8Lines(*form3().list->Items), (Lines{"г", "в", "а", "б"}));
  EXPECT_EQ(form3().list->ItemIndex(), 0);
  form3().ShowNextQuestion();
  // Removed only after the phrase question has drawn its three pairs.
  rtl::SetRandomGenerator(nullptr);
  EXPECT_EQ(Utf8Lines(*form3().OprList->Items), (Lines{"пёс", "ёж", "кот"}));
}

// A FIFO, a symlink to it and a folder named like a picture are all set up here. None of them may
// block the display or raise a box, and they are used both as the area picture and inside the HTML
// text.
TEST_F(DisplayTest, PicturesThatAreNoRegularFilesShowEmptyWithoutWaiting) {
  ASSERT_EQ(mkfifo(DiskPath("Files/t/канал.png").c_str(), 0600), 0);
  std::filesystem::create_symlink(DiskPath("Files/t/канал.png"), DiskPath("Files/t/ссылка.png"));
  MakeFolder("Files/t/папка.png");
  OpenAndStart(
      "[Questions]\nHTML=1\n"
      "[О1]\nVopros=Канал\nTypeOtvet=6\nImg=канал.png\n"
      "[О2]\nVopros=Ссылка\nImg=ссылка.png\n"
      "[О3]\nVopros=Папка\nImg=папка.png\n"
      "[О4]\nVopros=Рисунок\nImg=схема.png\n"
      "[Н]\nVopros=<p>Флаги</p><img src=\"канал.png\"><img src=\"ссылка.png\">"
      "<img src=\"флаг.png\">\nTypeOtvet=0\nNumberOtvet=1\n1=да\n");
  TForm3& run = form3();
  // О2 to О4 inherit TypeOtvet 6, so each shows the area panel. Only "Рисунок" names a real
  // picture, the 40-pixel-wide "схема.png".
  for (const char* question : {"Канал", "Ссылка", "Папка", "Рисунок"}) {
    SCOPED_TRACE(question);
    EXPECT_NE(rtl::ToUtf8(run.VoprosHTML->DocumentText()).find(question), std::string::npos);
    EXPECT_EQ(ShownPanel(), run.OblastPanel);
    EXPECT_EQ(run.Img->Picture().Width(), std::string(question) == "Рисунок" ? 40 : 0);
    run.ShowNextQuestion();
  }
  EXPECT_EQ(Counter(), "Вопрос № 5   из   5");
  EXPECT_EQ(ShownPanel(), run.vybor);
  // Reads the size of the image that the HTML view's document holds for a given source.
  auto picture = [&](const char* source) {
    return static_cast<QTextBrowser*>(run.VoprosHTML->Widget())
        ->document()
        ->resource(QTextDocument::ImageResource, QUrl(QString::fromUtf8(source)))
        .value<QImage>()
        .size();
  };
  EXPECT_EQ(picture("флаг.png"), QSize(16, 12));
  EXPECT_NE(picture("канал.png"), QSize(16, 12));
  // The symlink to the FIFO yields the same image as the FIFO itself, not the flag.
  EXPECT_EQ(picture("ссылка.png"), picture("канал.png"));
  EXPECT_TRUE(dialogs->Boxes().empty());
}

TEST_F(DisplayTest, ScreenshotOfADemoQuestion) {
  StartDemoRun("География/Страны и столицы");
  ASSERT_TRUE(form3().Visible());
  // Pending events are processed so the window is laid out and painted before it is captured.
  ui::Application->ProcessMessages();
  EXPECT_TRUE(ui::testing::SaveScreenshot(form3(), QUIVORA_BINARY_DIR "/run_start_form3.png"));
}

}  // namespace
}  // namespace shell::testing
