// The media area of the testing window: what each "Media" value shows, real sound and video
// played to a fake audio output where there is no sound card, the stop on "Далее->", and media
// files that are missing, refused or broken.
#include <QTest>

#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/run_fixture.h"
#include "support/screenshot.h"
#include "support/source_path.h"
#include "windows/Unit1.h"
#include "windows/Unit10.h"
#include "windows/Unit12.h"

namespace shell::testing {
namespace {

const std::string kData = support::SourcePath("tests/platform/ui/data/");
constexpr int kPlayBoundMs = 10000;

std::string Question(int n, std::string_view media) {
  return "[В" + std::to_string(n) + "]\nVopros=Вопрос " + std::to_string(n) +
         "\nNumberOtvet=2\n1=да\n2=нет\nTrueOtvet=1\n" +
         (media.empty() ? "" : "Media=" + std::string(media) + "\n");
}

// What the media area shows.
struct Shown {
  bool area = false;
  std::string caption;
  bool picture = false, controls = false, audio = false, video = false;
  friend bool operator==(const Shown&, const Shown&) = default;
  friend void PrintTo(const Shown& s, std::ostream* out) {
    *out << "{area " << s.area << ", \"" << s.caption << "\", picture " << s.picture
         << ", controls " << s.controls << ", audio " << s.audio << ", video " << s.video << "}";
  }
};

const Shown kNothing{};
const Shown kPicture{true, "Изображение:", true, false, false, false};
const Shown kSound{true, "Аудио:", false, true, true, false};
const Shown kVideo{true, "Видео:", false, true, false, true};

class MediaTest : public RunTest {
 protected:
  void SetUp() override {
    RunTest::SetUp();
    MakeFolder("Files/t");
  }
  void CopyFixture(const std::string& fixture, const std::string& name) {
    std::ifstream in(kData + fixture, std::ios::binary);
    WriteFile("Files/t/" + name, std::string(std::istreambuf_iterator<char>(in), {}));
  }
  // A run of one question per media value, each answered by "Далее->" in turn.
  void StartWith(const std::vector<std::string_view>& media) {
    std::string ini = "[Questions]\n";
    for (std::size_t i = 0; i < media.size(); ++i) ini += Question(int(i) + 1, media[i]);
    OpenAndStart(ini);
  }
  void AnswerAndGoOn() {
    TForm3& run = form3();
    run.Varianty->SetFocus();
    run.Varianty->ItemIndex = 0;
    QTest::keyClick(run.Varianty->Widget(), Qt::Key_Space);
    run.Next->Click();
  }
  Shown Area() const {
    TForm3& run = form3();
    if (!run.ImagePanel->Visible()) return kNothing;
    return {true,
            rtl::ToUtf8(run.ImagePanel->Caption()),
            run.image->Visible(),
            run.MediaPanel->Visible(),
            run.AudioPanel->Visible(),
            run.VideoPanel->Visible()};
  }
  bool Playing() const { return form3().pause->Visible() && !form3().play->Visible(); }
};

TEST_F(MediaTest, EachKindShowsItsPartOfTheAreaAndNoKindKeepsThePrevious) {
  WritePicture("Рисунок.jpg", 40, 30);
  CopyFixture("tone.wav", "Звук.Wav");
  CopyFixture("clip.mpg", "фильм.mpg");
  WritePicture("схема.вид.png", 10, 10);
  struct Step {
    const char* media;
    Shown shown;
    int barMax = 0;
  };
  const std::vector<Step> steps = {{"Рисунок.jpg", kPicture},  {"схема.вид.png", kPicture},
                                   {"Звук.Wav", kSound, 1000}, {"нет.wav", kSound, 1000},
                                   {"фильм.mpg", kVideo, -1},  {"", kNothing},
                                   {"Рисунок.JPG", kPicture}};
  std::vector<std::string_view> media;
  for (const Step& s : steps) media.push_back(s.media);
  StartWith(media);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(steps[i].media);
    EXPECT_EQ(Area(), steps[i].shown);
    EXPECT_EQ(form3().PictureShown, steps[i].shown.picture);
    if (steps[i].barMax > 0) {
      EXPECT_EQ(form3().Track->Max, steps[i].barMax);
    } else if (steps[i].barMax < 0) {
      EXPECT_GT(form3().Track->Max, 800);
    }
    if (steps[i].shown.controls) {
      EXPECT_TRUE(form3().play->Visible());
      EXPECT_FALSE(form3().pause->Visible());
      EXPECT_FALSE(form3().Track->Enabled());
    }
    if (i + 1 < steps.size()) AnswerAndGoOn();
  }
  EXPECT_TRUE(dialogs->Boxes().empty());
}

TEST_F(MediaTest, SoundPlaysWithTheBarFollowingAndNextStopsIt) {
  CopyFixture("tone.wav", "Звук.wav");
  StartWith({"Звук.wav", "Звук.wav"});
  TForm3& run = form3();
  run.play->Click();
  EXPECT_TRUE(Playing());
  EXPECT_TRUE(run.Track->Enabled());
  EXPECT_TRUE(run.LengthTimer->Enabled());
  ASSERT_TRUE(QTest::qWaitFor([&] { return run.Track->Position > 200; }, kPlayBoundMs));
  EXPECT_TRUE(ui::testing::SaveScreenshot(run, QUIVORA_BINARY_DIR "/media_sound.png"));
  // Each notice is read whole within its panel.
  for (const auto& [label, panel] :
       {std::pair{run.Label5, run.AudioPanel}, std::pair{run.audiolabel, run.VideoPanel},
        std::pair{run.videolabel, run.VideoPanel}})
    EXPECT_LE(label->Top() + label->Height(), panel->Height()) << rtl::ToUtf8(label->Caption());

  AnswerAndGoOn();
  EXPECT_EQ(state().CurIndex, 1);
  EXPECT_FALSE(Playing());
  EXPECT_TRUE(run.play->Visible());
  EXPECT_FALSE(run.LengthTimer->Enabled());
  EXPECT_EQ(run.media->Position, 0);
  EXPECT_EQ(run.Track->Position, 0);
  EXPECT_EQ(Area(), kSound);
}

// The first question's media is set up before the window shows, the others while it shows.
TEST_F(MediaTest, TheHtmlViewStaysInsideItsFrameWhateverTheQuestionBeforeShowed) {
  CopyFixture("tone.wav", "Звук.wav");
  WritePicture("Рисунок.png", 40, 30);
  const std::vector<std::string_view> media = {"Звук.wav",    "", "Звук.wav", "Звук.wav", "",
                                               "Рисунок.png", ""};
  std::string ini = "[Questions]\nHTML=1\n";
  for (std::size_t i = 0; i < media.size(); ++i) ini += Question(int(i) + 1, media[i]);
  OpenAndStart(ini);
  TForm3& run = form3();
  ASSERT_TRUE(run.VoprosHTML->Visible());
  for (std::size_t i = 0; i < media.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "question " << i + 1 << " " << media[i]);
    if (!media[i].empty() && run.play->Visible()) {
      run.play->Click();
      ASSERT_TRUE(QTest::qWaitFor([&] { return run.media->Position > 100; }, kPlayBoundMs));
    }
    // The question's frame fills the strip beside the media area, and the view keeps the
    // same margin inside it on the left and on the right.
    const int strip =
        run.ImagePanel->Visible() ? run.ImagePanel->Left() : run.QuestionPanel->Width();
    EXPECT_EQ(run.QuestionGroup->Left() + run.QuestionGroup->Width(), strip);
    const QRect view = run.VoprosHTML->Widget()->geometry();
    EXPECT_GT(view.left(), 0);
    EXPECT_EQ(run.QuestionGroup->Width() - 1 - view.right(), view.left());
    if (i + 1 < media.size()) AnswerAndGoOn();
  }
}

TEST_F(MediaTest, BothEndsOfTheRunStopTheSound) {
  for (const bool timeOut : {false, true}) {
    SCOPED_TRACE(timeOut ? "time-out end" : "normal end");
    CopyFixture("tone.wav", "Звук.wav");
    OpenAndStart(std::string("[Questions]\n") + (timeOut ? "GeneralTime=da\nTime=1\n" : "") +
                 Question(1, "Звук.wav"));
    TForm3& run = form3();
    run.play->Click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.media->Position > 100; }, kPlayBoundMs));
    if (timeOut) {
      for (int tick = 0; tick < 61 && !state().RunFinished; ++tick) run.Timer->Tick();
    } else {
      AnswerAndGoOn();
    }
    ASSERT_TRUE(state().RunFinished);
    EXPECT_FALSE(Playing());
    EXPECT_FALSE(run.LengthTimer->Enabled());
    EXPECT_EQ(run.media->Position, 0);
    QTest::qWait(300);
    EXPECT_EQ(run.media->Position, 0);  // and it stays at the start
    TearDown();
    SetUp();
  }
}

TEST_F(MediaTest, PlaybackToTheEndBringsBackPlayWithTheBarAtZero) {
  CopyFixture("tone.wav", "Звук.wav");
  StartWith({"Звук.wav"});
  TForm3& run = form3();
  run.play->Click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Playing(); }, kPlayBoundMs));
  ASSERT_TRUE(QTest::qWaitFor([&] { return run.Track->Position == 0; }, kPlayBoundMs));
  EXPECT_TRUE(run.play->Visible());
  EXPECT_EQ(run.media->Position, 0);
}

TEST_F(MediaTest, VideoPlaysInItsPanelWithTheBarFollowingToItsEnd) {
  CopyFixture("clip.mpg", "Фильм.mpg");
  StartWith({"Фильм.mpg"});
  TForm3& run = form3();
  run.play->Click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return run.Track->Position > 400; }, kPlayBoundMs));
  EXPECT_TRUE(ui::testing::SaveScreenshot(run, QUIVORA_BINARY_DIR "/media_video.png"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Playing(); }, kPlayBoundMs));
  EXPECT_TRUE(run.play->Visible());
}

TEST_F(MediaTest, PauseKeepsThePlaceAndStopRewinds) {
  CopyFixture("tone.wav", "Звук.wav");
  StartWith({"Звук.wav"});
  TForm3& run = form3();
  run.play->Click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return run.media->Position >= 200; }, kPlayBoundMs));
  run.pause->Click();
  EXPECT_FALSE(Playing());
  EXPECT_FALSE(run.LengthTimer->Enabled());
  const int pausedAt = run.media->Position;
  QTest::qWait(200);
  EXPECT_EQ(run.media->Position, pausedAt);
  run.stop->Click();
  EXPECT_EQ(run.Track->Position, 0);
  EXPECT_EQ(run.media->Position, 0);
}

TEST_F(MediaTest, DoubleClickOpensThePictureViewerOnlyForAPicture) {
  WritePicture("Рисунок.png", 64, 48);
  CopyFixture("tone.wav", "Звук.wav");
  StartWith({"Рисунок.png", "Звук.wav"});
  TForm3& run = form3();
  const std::size_t modals = dialogs->ModalForms().size();
  QTest::mouseDClick(run.image->Widget(), Qt::LeftButton);
  ASSERT_EQ(dialogs->ModalForms().size(), modals + 1);
  EXPECT_EQ(dialogs->ModalForms().back(), program->Form10.get());
  AnswerAndGoOn();
  run.image->OnDblClick();
  EXPECT_EQ(dialogs->ModalForms().size(), modals + 1);
}

TEST_F(MediaTest, BadMediaFilesLeaveTheQuestionAnswerableWithoutABox) {
  WriteFile("Files/t/текст.wav", "no sound here\n");
  WriteFile("Files/t/шум.mpg", std::string(4096, '\x5a'));
  WriteFile("Files/t/битый.png", "not a picture");
  ASSERT_EQ(mkfifo(DiskPath("Files/t/канал.mpg").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(DiskPath("Files/t/канал.wav").c_str(), 0600), 0);
  struct Step {
    const char* media;
    Shown shown;
  };
  const std::vector<Step> steps = {
      // The area and the controls are shown, the player has nothing open.
      {"текст.wav", {true, "МедиаФайл", false, true, true, false}},
      {"шум.mpg", kNothing},
      {"битый.png", kPicture},  // an empty picture
      {"канал.mpg", kNothing},
      {"канал.wav", kNothing},  // not a regular file: as if missing
  };
  std::vector<std::string_view> media;
  for (const Step& s : steps) media.push_back(s.media);
  StartWith(media);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(steps[i].media);
    EXPECT_EQ(Area(), steps[i].shown);
    EXPECT_EQ(form3().vopros->Text(), rtl::FromUtf8("Вопрос " + std::to_string(i + 1)));
    form3().play->Click();  // the sound that did not open plays nothing
    EXPECT_FALSE(form3().media->Opened());
    AnswerAndGoOn();
  }
  EXPECT_TRUE(dialogs->Boxes().empty());
  EXPECT_TRUE(form4().Visible() || state().RunFinished);
}

TEST_F(MediaTest, NamesWithFoldersFindFilesInSubfoldersOfTheMediaFolderOnly) {
  MakeFolder("Files/t/Рисунки/Флаги");
  WritePicture("Рисунки/Карта.png", 40, 30);
  WritePicture("Рисунки/Флаги/а.png", 20, 10);
  WritePicture("Рисунки/Флаги/б.png", 24, 12);
  WriteFile("Files/секрет.png", ReadFile("Files/t/Рисунки/Карта.png"));
  OpenAndStart(
      "[Questions]\n"
      "[М]\nVopros=Карта\nNumberOtvet=1\n1=да\nMedia=рисунки\\карта.PNG\n"
      "[Г]\nVopros=Флаги\nTypeOtvet=5\nNumberOtvet=3\n1=Рисунки/Флаги/а.png\n"
      "2=рисунки\\флаги\\Б.png\n3=Рисунки/../../секрет.png\nImgOtvet=1\n"
      "[О]\nVopros=Область\nTypeOtvet=6\nImg=Рисунки\\Флаги\\..\\Карта.png\n"
      "[Н]\nVopros=Вне\nTypeOtvet=0\nNumberOtvet=1\n1=да\nMedia=..\\секрет.png\n");
  TForm3& run = form3();
  EXPECT_EQ(Area(), kPicture);
  EXPECT_EQ(run.image->Picture().Width(), 40);
  run.ShowNextQuestion();
  ASSERT_EQ(run.Gallery->ImageCount(), 2);  // the name that leaves the folder is skipped
  EXPECT_EQ(rtl::ToUtf8(run.Gallery->GetImageUserText(1)), "рисунки\\флаги\\Б.png");
  run.ShowNextQuestion();
  EXPECT_EQ(run.Img->Picture().Width(), 40);
  run.ShowNextQuestion();
  EXPECT_EQ(Area(), kNothing);
  EXPECT_TRUE(dialogs->Boxes().empty());
}

TEST_F(MediaTest, ScreenshotOfTheDemoPictureQuestion) {
  StartDemoRun("География/Страны и столицы");
  ASSERT_TRUE(form3().Visible());
  state().CurIndex = state().voprosy.IndexOf("Флаг на рисунке"_a);
  ASSERT_GE(state().CurIndex, 0);
  form3().ShowQuestion(false);
  ASSERT_EQ(Area(), kPicture);
  EXPECT_GT(form3().image->Picture().Width(), 0);
  ui::Application->ProcessMessages();
  EXPECT_TRUE(ui::testing::SaveScreenshot(form3(), QUIVORA_BINARY_DIR "/media_picture.png"));
}

}  // namespace
}  // namespace shell::testing
