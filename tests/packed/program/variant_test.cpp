// What the packed shell does otherwise than the test shell: the same test, answered the same
// way, run by both programs, and the packed shell's own windows and ends.
#include <QTest>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "packed_fixture.h"
#include "support/labels.h"
#include "support/lists.h"
#include "support/shell_fixture.h"
#include "windows/Unit1.h"
#include "windows/Unit2.h"
#include "windows/Unit3.h"
#include "windows/Unit4.h"
#include "windows/Unit5.h"
#include "windows/Unit7.h"

namespace packed::testing {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;
using Media = std::map<std::string, std::string>;

enum class Shell { Test, Packed };

class VariantTest : public PackedTest {
 protected:
  void TearDown() override {
    testShell_.reset();
    PackedTest::TearDown();
  }

  // Starts a run of the test (INI text, UTF-8) in the program given, with the same personal
  // data: the test shell opens it from its test list, its media files in the test's media
  // folder; the packed shell carries it and its media in its program file.
  shell::ShellProgram& StartIn(Shell which, std::string_view ini, const Media& media = {}) {
    dialogs = &ui::testing::InstallScriptedDialogs();
    program.reset();
    testShell_.reset();
    if (which == Shell::Packed) {
      StartRun(PackIni(ini, media));
      return program->Shell;
    }
    const std::string app = folder + "/shell" + std::to_string(++shells_);
    fs::create_directories(app + "/Base/A");
    fs::create_directories(app + "/Files/t");
    shell::testing::WriteTestFromIni(rtl::FromUtf8(app + "/Base/A/t.qv"), ini);
    for (const auto& [name, bytes] : media) {
      fs::create_directories(fs::path(app + "/Files/t/" + name).parent_path());
      std::ofstream(app + "/Files/t/" + name, std::ios::binary) << bytes;
    }
    // Each program the first copy of the test shell.
    fs::create_directory(app + "/run");
    ::chmod((app + "/run").c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", (app + "/run").c_str(), 1);
    shell::ShellProcess process;
    process.AppDir = rtl::FromUtf8(app);
    process.EndAtOnce = [this](int code) { endCode = code; };
    testShell_ = std::make_unique<shell::ShellProgram>(*ui::Application, std::move(process));
    testShell_->Form1->TreeView1->Selected = shell::testing::TestListNode(*testShell_, "A/t");
    testShell_->Form1->Button1Click();
    testShell_->Form2->fio->Text = "Иванов Иван"_a;
    testShell_->Form2->group->Text = "9Б"_a;
    testShell_->Form2->Button1->Click();
    return *testShell_;
  }

  // What the taker and the report got: every box ("!" a warning, "i" information), then the
  // report's lines below its header and those of the hidden list.
  Lines Seen(const shell::ShellProgram& shell) const {
    Lines seen;
    for (const auto& box : dialogs->Boxes())
      seen.push_back((box.kind == ui::BoxKind::Warning ? "! " : "i ") + rtl::ToUtf8(box.text));
    const Lines report = support::Utf8Lines(*shell.Form4->Report->Items);
    for (std::size_t i = 5; i < report.size(); ++i) seen.push_back("report: " + report[i]);
    const Lines hidden = support::Utf8Lines(shell.Form4->Hide_Report);
    for (std::size_t i = 5; i < hidden.size(); ++i) seen.push_back("hidden: " + hidden[i]);
    return seen;
  }

  static void ClickPicture(shell::TForm3& testing, int i) {
    const ui::TRect r = testing.Gallery->ThumbRect(i);
    QTest::mouseClick(testing.Gallery->Viewport(), Qt::LeftButton, Qt::ControlModifier,
                      QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
  }
  static void TickFirst(shell::TForm3& testing) {
    testing.Varianty->SetFocus();
    testing.Varianty->ItemIndex = 0;
    QTest::keyClick(testing.Varianty->Widget(), Qt::Key_Space);
  }

 private:
  std::unique_ptr<shell::ShellProgram> testShell_;
  int shells_ = 0;
};

constexpr std::string_view kChoice = "Vopros=?\nNumberOtvet=2\n1=да\n2=нет\n";
constexpr std::string_view kGallery = "Vopros=?\nTypeOtvet=5\nNumberOtvet=2\n1=a.png\n2=b.png\n";

struct Difference {
  const char* what;
  std::string ini;
  // Answers the questions that show the difference.
  std::function<void(shell::TForm3&)> answer;
  Lines testShell, packed;
};

TEST_F(VariantTest, AnswersAreCheckedAndScoredOtherwiseInThePackedShell) {
  const Media pictures{{"a.png", Png(30, 30)}, {"b.png", Png(30, 30)}};
  const std::string survey = "[Questions]\nON=1\nTypeTest=MARKETING\n";
  const Difference differences[] = {
      {"a survey's taker may choose every picture",
       survey + "[Г1]\n" + std::string(kGallery) + "[В2]\n" + std::string(kChoice),
       [](shell::TForm3& testing) {
         ClickPicture(testing, 0);
         ClickPicture(testing, 1);
         testing.Next->Click();
       },
       {"! Ошибка! Все изображения не могут быть верными!"},
       {"report: Вопрос № 1 = 1,2", "hidden: Вопрос № 1 = a.png,b.png"}},
      {"a survey's right picture is told, and no choice line is kept for it",
       survey + "[Г1]\n" + std::string(kGallery) + "ImgOtvet=1\nBall=2\n[В2]\n" +
           std::string(kChoice),
       [](shell::TForm3& testing) {
         ClickPicture(testing, 0);
         testing.Next->Click();
       },
       {"report: Вопрос № 1 = верно ( 100% ) [2]", "hidden: Вопрос № 1 = "},
       {"i Вы ответили верно!", "report: Вопрос № 1 = верно ( 100% ) [2]"}},
      {"a choice whose \"Ball\" is no integer keeps its line, with no points",
       "[Questions]\n[В1]\n" + std::string(kChoice) + "TrueOtvet=1\nBall=3\n[В2]\n" +
           std::string(kChoice) + "TrueOtvet=1\nBall=три\n[В3]\n" + std::string(kChoice),
       [](shell::TForm3& testing) {
         for (int question = 0; question < 2; ++question) {
           TickFirst(testing);
           testing.Next->Click();
         }
       },
       {"report: Вопрос № 1 = верно ( 100% ) [3]"},
       {"report: Вопрос № 1 = верно ( 100% ) [3]", "report: Вопрос № 2 = верно ( 100% ) [0]"}},
      {"a survey's threshold by points stands at its end",
       "[Questions]\nTypeTest=MARKETING\nZachetOptions=balls\nZachetBalls=5\n[В1]\n" +
           std::string(kChoice),
       [](shell::TForm3& testing) {
         TickFirst(testing);
         testing.Next->Click();
       },
       {"report: Вопрос № 1 = 1", "report: ", "report: Количество вопросов = 1",
        "hidden: Вопрос № 1 = да", "hidden: ", "hidden: Количество вопросов = 1"},
       {"report: Вопрос № 1 = 1", "report: ", "report: Количество вопросов = 1", "report: ",
        "report: ПОРОГ ДЛЯ ЗАЧЁТА = 5 (значение в баллах)", "report: РЕЗУЛЬТАТ: НЕЗАЧТЕНО!",
        "hidden: Вопрос № 1 = да", "hidden: ", "hidden: Количество вопросов = 1"}},
  };
  for (const Difference& d : differences) {
    SCOPED_TRACE(d.what);
    for (Shell which : {Shell::Test, Shell::Packed}) {
      shell::ShellProgram& shell = StartIn(which, d.ini, pictures);
      ASSERT_TRUE(shell.Form3->Visible());
      d.answer(*shell.Form3);
      EXPECT_EQ(Seen(shell), which == Shell::Test ? d.testShell : d.packed);
    }
  }
}

TEST_F(VariantTest, APackedSurveyOpensTheSmallerAnswerReview) {
  const std::string ini =
      "[Questions]\nTypeTest=MARKETING\nProtocol=da\n[В1]\n" + std::string(kChoice);
  for (Shell which : {Shell::Test, Shell::Packed}) {
    shell::ShellProgram& shell = StartIn(which, ini);
    TickFirst(*shell.Form3);
    shell.Form3->Next->Click();
    ASSERT_TRUE(shell.Form4->Visible());
    shell::TForm7& review = *shell.Form7;
    bool shown = false;
    dialogs->OnNextModal([&](ui::TForm& form) {
      shown = &form == &review;
      EXPECT_EQ(review.Caption(), "Вопрос № 1"_a);
      EXPECT_EQ(support::Utf8Lines(*review.YourAnswer->Lines), (Lines{"да"}));
      form.Close();
    });
    shell.Form4->Report->ItemIndex = 5;
    shell.Form4->ReportClick();
    EXPECT_EQ(shown, which == Shell::Packed);
    if (which == Shell::Packed) {
      EXPECT_EQ(review.ClientHeight(), 249);
      EXPECT_GE(review.ClientWidth(), 397);
      EXPECT_EQ(review.Font->Name(), "MS Sans Serif");
      EXPECT_EQ(review.cl->Width(), 75);
      EXPECT_EQ(review.cl->Height(), 25);
      // The button stands inside the window, at its bottom right.
      EXPECT_EQ(review.cl->Left() + review.cl->Width(), review.ClientWidth() - 8);
      EXPECT_EQ(review.cl->Top() + review.cl->Height(), review.ClientHeight() - 8);
    }
  }
}

// What the media area shows after "Далее->" from a question with a picture: a question without
// "Media" shows none in both shells; for a video that it lacks, the test shell tries it and hides
// the area, the packed shell keeps the picture, as for a missing picture or sound.
TEST_F(VariantTest, TheMediaAreaAfterAPictureQuestion) {
  const struct {
    const char* media;  // the second question's "Media" line
    bool shownInTestShell, shownInPackedShell;
  } cases[] = {{"", false, false}, {"Media=нет.mpg\n", false, true}};
  for (const auto& c : cases) {
    const std::string ini = "[Questions]\n[В1]\n" + std::string(kChoice) + "Media=a.png\n[В2]\n" +
                            std::string(kChoice) + c.media;
    for (Shell which : {Shell::Test, Shell::Packed}) {
      SCOPED_TRACE(std::string(c.media) + (which == Shell::Packed ? " packed" : " test shell"));
      shell::ShellProgram& shell = StartIn(which, ini, {{"a.png", Png(40, 20)}});
      shell::TForm3& testing = *shell.Form3;
      ASSERT_TRUE(testing.ImagePanel->Visible());
      TickFirst(testing);
      testing.Next->Click();
      ASSERT_EQ(shell.State.CurIndex, 1);
      const bool shown = which == Shell::Packed ? c.shownInPackedShell : c.shownInTestShell;
      EXPECT_EQ(testing.ImagePanel->Visible(), shown);
      EXPECT_EQ(testing.PictureShown, shown);
      if (shown) {
        EXPECT_EQ(testing.ImagePanel->Caption(), "Изображение:"_a);
      }
    }
  }
}

// A picture in a subfolder of the media, named with "\" or "/" between the folders, shows in
// both shells: the packed shell carries it under the name the question gives.
TEST_F(VariantTest, APictureInASubfolderOfTheMediaShowsInBothShells) {
  for (const char* media : {"Рисунки\\Карта.png", "Рисунки/Карта.png"}) {
    const std::string ini =
        "[Questions]\n[В1]\n" + std::string(kChoice) + "Media=" + std::string(media) + "\n";
    for (Shell which : {Shell::Test, Shell::Packed}) {
      SCOPED_TRACE(std::string(media) + (which == Shell::Packed ? " packed" : " test shell"));
      shell::ShellProgram& shell = StartIn(which, ini, {{"Рисунки/Карта.png", Png(40, 20)}});
      shell::TForm3& testing = *shell.Form3;
      EXPECT_TRUE(testing.ImagePanel->Visible());
      EXPECT_TRUE(testing.PictureShown);
      EXPECT_EQ(testing.image->Picture().Width(), 40);
    }
  }
}

// The test shell too saves the statement of a PSY result that no range holds.
TEST_F(VariantTest, APsyResultOutsideEveryRangeSavesItsStatementInBothShells) {
  const std::string ini = "[Questions]\nTypeTest=PSY\n[Diapazon]\n10-20=Много\n[В1]\n" +
                          std::string(kChoice) + "Ves=1#2\n";
  for (Shell which : {Shell::Test, Shell::Packed}) {
    shell::ShellProgram& shell = StartIn(which, ini);
    TickFirst(*shell.Form3);
    shell.Form3->Next->Click();
    shell::TForm4& protocol = *shell.Form4;
    ASSERT_TRUE(protocol.Visible());
    ASSERT_TRUE(protocol.vedomost->Enabled());
    const std::string file = folder + "/ведомость" + std::to_string(int(which)) + ".htm";
    dialogs->SaveNext(ui::SaveDialogResult{rtl::FromUtf8(file)});
    protocol.vedomost->Click();
    EXPECT_TRUE(fs::is_regular_file(file));
    ASSERT_EQ(dialogs->Boxes().size(), 1u);
    EXPECT_EQ(dialogs->Boxes()[0].text, "Ведомость успешно создана!"_a);
  }
}

TEST_F(VariantTest, ThePackedAboutBoxIsShorterAndHasNoButton) {
  Start(Pack({}));
  shell::TForm5& about = *program->Shell.Form5;
  EXPECT_EQ(about.ClientWidth(), 229);
  EXPECT_EQ(about.ClientHeight(), 137);
  EXPECT_EQ(about.BitBtn2, nullptr);
  // Every line of the box is inside it.
  EXPECT_LE(about.GroupBox1->Top() + about.GroupBox1->Height(), about.ClientHeight());
  EXPECT_LE(about.Label7->Top() + about.Label7->Height(), about.GroupBox1->Height());
  EXPECT_LE(about.Label3->Top() + about.Label3->Height(), about.GroupBox1->Top());
  EXPECT_EQ(ui::testing::LabelLines(*about.GroupBox1),
            (Lines{"Home Page  -  https://quivora.test/", "EmailSupport - help@quivora.test",
                   "ICQ Support -  000-000-000"}));
  // The captions of this and every other window of the packed shell show whole.
  EXPECT_EQ(ui::testing::NarrowLabels(), "");
}

TEST_F(VariantTest, ThePackedProtocolFillsItsPieWheneverItShows) {
  StartRun(PackIni("[Questions]\n[В1]\n" + std::string(kChoice) + "TrueOtvet=1,2\n"));
  shell::TForm3& testing = *program->Shell.Form3;
  TickFirst(testing);
  testing.Next->Click();
  shell::TForm4& protocol = *program->Shell.Form4;
  ASSERT_TRUE(protocol.Visible());
  protocol.Series1->Clear();
  protocol.Hide();
  protocol.Show();
  ASSERT_EQ(protocol.Series1->Count(), 2);
  EXPECT_EQ(protocol.Series1->Value(0), 50);
  EXPECT_EQ(protocol.Series1->SliceColor(0), ui::clGreen);
  EXPECT_EQ(protocol.Series1->Value(1), 50);
  EXPECT_EQ(protocol.Series1->SliceColor(1), ui::clRed);
}

TEST_F(VariantTest, EnterInThePackedCommentDoesNothing) {
  StartRun(PackIni("[Questions]\nComment=1\n[В1]\n" + std::string(kChoice) + "[В2]\n" +
                   std::string(kChoice)));
  shell::TForm3& testing = *program->Shell.Form3;
  TickFirst(testing);
  testing.Next->Click();
  ASSERT_TRUE(testing.CommentGroup->Visible());
  TickFirst(testing);
  testing.Comment->SetFocus();
  QTest::keyClicks(testing.Comment->Widget(), "Thanks");
  QTest::keyClick(testing.Comment->Widget(), Qt::Key_Return);
  EXPECT_FALSE(program->Shell.State.RunFinished);
  EXPECT_TRUE(testing.Visible());
  EXPECT_EQ(testing.Comment->Text(), "Thanks");
}

}  // namespace
}  // namespace packed::testing
