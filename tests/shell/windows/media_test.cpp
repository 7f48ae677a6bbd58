// The media area of the testing window: what each "Media" value shows, real sound and video
// played to the program's own sound server (or to none, in the run that has none), the sound
// heard from that server's sink, the stop on "Далее->", and media files that are missing,
// refused or broken.
#include <QTest>

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/run_fixture.h"
#include "support/screenshot.h"
#include "support/sound.h"
#include "support/source_path.h"
#include "windows/Unit1.h"
#include "windows/Unit10.h"
#include "windows/Unit12.h"

namespace shell::testing {
namespace {

using namespace std::chrono_literals;
using support::SoundClock;

// The sound and video fixtures are read from the source tree. Pictures are written by the tests
// themselves.
const std::string kData = support::SourcePath("tests/platform/ui/data/");
// The bound, in milliseconds, on every wait for playback to reach a position or to end.
constexpr int kPlayBoundMs = 30000;

// Question n is a two-option choice whose right answer is option 1. The Media key is written only
// for a non-empty value, so "" gives a question with no media key at all.
std::string Question(int n, std::string_view media) {
  return "[В" + std::to_string(n) + "]\nVopros=Вопрос " + std::to_string(n) +
         "\nNumberOtvet=2\n1=да\n2=нет\nTrueOtvet=1\n" +
         (media.empty() ? "" : "Media=" + std::string(media) + "\n");
}

// What the media area shows.
struct Shown {
  // area is false only when ImagePanel is hidden; Area() then returns kNothing without reading the
  // other panels.
  bool area = false;
  std::string caption;
  bool picture = false, controls = false, audio = false, video = false;
  // Defaulted equality compares every field, so a single EXPECT_EQ checks the caption and all four
  // panels. PrintTo makes gtest print a mismatch field by field.
  friend bool operator==(const Shown&, const Shown&) = default;
  friend void PrintTo(const Shown& s, std::ostream* out) {
    *out << "{area " << s.area << ", \"" << s.caption << "\", picture " << s.picture
         << ", controls " << s.controls << ", audio " << s.audio << ", video " << s.video << "}";
  }
};

const Shown kNothing{};
// A picture shows the image without controls; sound and video both show the controls plus their
// own panel.
const Shown kPicture{true, "Изображение:", true, false, false, false};
const Shown kSound{true, "Аудио:", false, true, true, false};
const Shown kVideo{true, "Видео:", false, true, false, true};

class MediaTest : public RunTest {
 protected:
  // The result of UseSoundServer is ignored here, so MediaTest runs with or without a sound
  // server. Media names are resolved inside Files/t, which the later file writes rely on.
  void SetUp() override {
    support::UseSoundServer();
    RunTest::SetUp();
    MakeFolder("Files/t");
  }
  // Copies a fixture byte for byte under a new name, so the same file can be tried with Cyrillic
  // names and different letter cases.
  void CopyFixture(const std::string& fixture, const std::string& name) {
    std::ifstream in(kData + fixture, std::ios::binary);
    WriteFile("Files/t/" + name, std::string(std::istreambuf_iterator<char>(in), {}));
  }
  // A run of one question per media value, each answered by "Далее->" in turn.
  void StartWith(const std::vector<std::string_view>& media) {
    // Questions are numbered from 1 in the order of media.
    std::string ini = "[Questions]\n";
    for (std::size_t i = 0; i < media.size(); ++i) ini += Question(int(i) + 1, media[i]);
    OpenAndStart(ini);
  }
  // The choice is made with Space on the focused list, as a keyboard user would make it, before
  // Next is clicked.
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
  // play and pause swap places, so only pause shown with play hidden counts as playing.
  bool Playing() const { return form3().pause->Visible() && !form3().play->Visible(); }
};

// The steps cover a jpg, a name with two dots, a wav with a capitalised extension, a missing wav,
// a video, no media, and the first picture's name with an upper-case extension.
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
  // The missing wav still shows the sound area and is expected to set the bar maximum to 1000, as
  // the real tone does. barMax -1 only asks for a maximum above 800, and 0 skips the check.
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
    // Before any press the controls show play, hide pause and keep the bar disabled.
    if (steps[i].shown.controls) {
      EXPECT_TRUE(form3().play->Visible());
      EXPECT_FALSE(form3().pause->Visible());
      EXPECT_FALSE(form3().Track->Enabled());
    }
    if (i + 1 < steps.size()) AnswerAndGoOn();
  }
  // No step, the missing file included, may raise a message box.
  EXPECT_TRUE(dialogs->Boxes().empty());
}

// The second question uses the same file, so after Next the area must be kSound again with the
// player reset.
TEST_F(MediaTest, SoundPlaysWithTheBarFollowingAndNextStopsIt) {
  CopyFixture("tone.wav", "Звук.wav");
  StartWith({"Звук.wav", "Звук.wav"});
  TForm3& run = form3();
  run.play->Click();
  EXPECT_TRUE(Playing());
  EXPECT_TRUE(run.Track->Enabled());
  EXPECT_TRUE(run.LengthTimer->Enabled());
  // Waits until the bar has followed playback past 200 before the screenshot is saved in the build
  // directory.
  ASSERT_TRUE(QTest::qWaitFor([&] { return run.Track->Position > 200; }, kPlayBoundMs));
  EXPECT_TRUE(ui::testing::SaveScreenshot(run, QUIVORA_BINARY_DIR "/media_sound.png"));
  // Each notice is read whole within its panel.
  for (const auto& [label, panel] :
       {std::pair{run.Label5, run.AudioPanel}, std::pair{run.audiolabel, run.VideoPanel},
        std::pair{run.videolabel, run.VideoPanel}})
    EXPECT_LE(label->Top() + label->Height(), panel->Height()) << rtl::ToUtf8(label->Caption());

  // Moving on must stop the sound: play comes back, LengthTimer is off, and both the player and
  // the bar are at 0.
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
  // Sound, no media and a picture follow one another in every order, including sound after sound
  // and nothing after a picture, so each change of area is met once.
  const std::vector<std::string_view> media = {"Звук.wav",    "", "Звук.wav", "Звук.wav", "",
                                               "Рисунок.png", ""};
  std::string ini = "[Questions]\nHTML=1\n";
  for (std::size_t i = 0; i < media.size(); ++i) ini += Question(int(i) + 1, media[i]);
  OpenAndStart(ini);
  TForm3& run = form3();
  ASSERT_TRUE(run.VoprosHTML->Visible());
  for (std::size_t i = 0; i < media.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "question " << i + 1 << " " << media[i]);
    // Sound is started wherever play shows, so the frame is also measured while the player is
    // active.
    if (!media[i].empty() && run.play->Visible()) {
      run.play->Click();
      ASSERT_TRUE(QTest::qWaitFor([&] { return run.media->Position > 100; }, kPlayBoundMs));
    }
    // The question's frame fills the strip beside the media area, and the view keeps the
    // same margin inside it on the left and on the right.
    const int strip =
        run.ImagePanel->Visible() ? run.ImagePanel->Left() : run.QuestionPanel->Width();
    // strip is the left edge of the media area when the area shows, otherwise the whole width of
    // the question panel.
    EXPECT_EQ(run.QuestionGroup->Left() + run.QuestionGroup->Width(), strip);
    const QRect view = run.VoprosHTML->Widget()->geometry();
    EXPECT_GT(view.left(), 0);
    // QRect::right() is left + width - 1, so Width - 1 - right is the right margin. It must equal
    // the left margin, which must be positive.
    EXPECT_EQ(run.QuestionGroup->Width() - 1 - view.right(), view.left());
    if (i + 1 < media.size()) AnswerAndGoOn();
  }
}

// Sound as the taker hears it: what the sink of the program's sound server plays.
class HeardMediaTest : public MediaTest {
 protected:
  // Unlike MediaTest this fixture fails without a sound server. The recording of the sink starts
  // only after the run is set up.
  void SetUp() override {
    MediaTest::SetUp();
    ASSERT_TRUE(support::UseSoundServer()) << "this run has no sound server";
    recording_ = std::make_unique<support::Recording>();
  }
  void TearDown() override {
    // The recording is released before the base teardown closes the run.
    recording_.reset();
    MediaTest::TearDown();
  }

  // Waits until the sink has played on for the time since now.
  void SinkPlaysOn(std::chrono::milliseconds time) {
    // Reaches waits up to 30 s for the recording to cover the moment now + time, so the pause is
    // measured by the sink itself.
    ASSERT_TRUE(recording_->Reaches(SoundClock::now() + time, 30s));
  }
  // The beeps that the sink played between two moments.
  std::vector<support::Beep> HeardBetween(SoundClock::time_point from,
                                          SoundClock::time_point to) const {
    // Waits until the recording covers to, then searches for beeps only between the sample indexes
    // of from and to.
    EXPECT_TRUE(recording_->Reaches(to, 30s));
    return support::FindBeeps(recording_->Samples(), recording_->IndexAt(from),
                              recording_->IndexAt(to));
  }

  struct Heard {
    std::vector<support::Beep> beeps;
    // Stays at -1 ms when nothing was heard, and is recorded that way.
    std::chrono::milliseconds delay{-1};  // from the press to the first beep
  };
  // Presses "Пуск" and waits until the end of the sound brings "Пуск" back: what was heard
  // from the press until then.
  Heard PlayToEnd() {
    TForm3& run = form3();
    // The moment is taken before Click, so delay includes the handling of the press up to the
    // start sample of the first beep.
    const SoundClock::time_point pressed = SoundClock::now();
    run.play->Click();
    EXPECT_TRUE(Playing());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Playing(); }, kPlayBoundMs));
    Heard heard{HeardBetween(pressed, SoundClock::now())};
    if (!heard.beeps.empty())
      heard.delay = std::chrono::duration_cast<std::chrono::milliseconds>(
          recording_->MomentOf(heard.beeps[0].start) - pressed);
    return heard;
  }

  std::unique_ptr<support::Recording> recording_;
};

// Adds one " N ms at M," entry per beep, to print what was actually heard when a check fails.
std::string Described(const std::vector<support::Beep>& beeps) {
  std::string text = "heard:";
  for (const support::Beep& b : beeps)
    text += " " + std::to_string(b.LengthMs()) + " ms at " + std::to_string(b.StartMs()) + ",";
  return text;
}

// The clip's last beeps, each whole and as far from the first heard as in the clip.
void ExpectTheClipsLastBeeps(std::size_t count, const std::vector<support::Beep>& heard) {
  // Each beep must last kBeepMs within 10 ms, and beep i must start i * kBeepEveryMs after the
  // first heard beep, within 10 ms. Only the spacing is judged, not the absolute time.
  SCOPED_TRACE(Described(heard));
  ASSERT_EQ(heard.size(), count);
  for (std::size_t i = 0; i < heard.size(); ++i) {
    EXPECT_NEAR(heard[i].LengthMs(), support::kBeepMs, 10);
    EXPECT_NEAR(heard[i].StartMs() - heard[0].StartMs(), int(i) * support::kBeepEveryMs, 10);
  }
}

TEST_F(HeardMediaTest, TheSoundIsHeardWholeFromEveryPressBeforeItsEndIsShown) {
#if defined(__SANITIZE_ADDRESS__)
  // Whether a press is heard whole is a matter of real time. The sanitizer build unwinds the
  // stack at every allocation of a media program (for its leak suppressions), and with that the
  // program itself falls behind its own sound now and then, as no build a pupil runs does.
  GTEST_SKIP() << "real-time sound is judged in the build without sanitizers";
#endif
  WriteFile("Files/t/Гудки.wav", support::ThreeBeepsWav());
  StartWith({"Гудки.wav", "Гудки.wav"});
  TForm3& run = form3();
  // Each Press runs before() and is then played to the end. The last one moves the bar to kBeepMs
  // + 80, past the end of the first beep, so only two beeps remain to be heard.
  struct Press {
    const char* what;
    std::function<void()> before;
    std::size_t beeps = 3;  // heard from the press on
  };
  const std::vector<Press> presses = {
      {"the first press on a question, at once", [] {}},
      {"the first press on the next question, a few seconds after it showed",
       [&] {
         AnswerAndGoOn();
         SinkPlaysOn(3s);
       }},
      {"a press a few seconds after the end", [&] { SinkPlaysOn(3s); }},
      {"a press after a pause and a stop",
       [&] {
         run.play->Click();
         ASSERT_TRUE(QTest::qWaitFor([&] { return run.media->Position >= 150; }, kPlayBoundMs));
         run.pause->Click();
         SinkPlaysOn(2s);
         run.stop->Click();
         SinkPlaysOn(1s);
       }},
      {"a press after a pause and a move of the bar past the first beep",
       [&] {
         run.play->Click();
         ASSERT_TRUE(QTest::qWaitFor([&] { return run.media->Position >= 50; }, kPlayBoundMs));
         run.pause->Click();
         SinkPlaysOn(1s);
         run.Track->Position = support::kBeepMs + 80;
         ASSERT_EQ(run.media->Position, support::kBeepMs + 80);
         SinkPlaysOn(1s);
       },
       2},
  };
  for (std::size_t i = 0; i < presses.size(); ++i) {
    SCOPED_TRACE(presses[i].what);
    presses[i].before();
    // A failed ASSERT inside before() only leaves the lambda, so the test is stopped here instead.
    if (HasFatalFailure()) return;
    const Heard heard = PlayToEnd();
    ExpectTheClipsLastBeeps(presses[i].beeps, heard.beeps);
    // The delay to the first sound is stored as a test property, press1 to press5.
    RecordProperty("press" + std::to_string(i + 1) + "_first_sound_ms", int(heard.delay.count()));
  }
}

// Pauses once the player is at 200 or more; while paused nothing may be heard and the position
// must hold. Stop then puts both the bar and the player at 0.
TEST_F(HeardMediaTest, PauseKeepsThePlaceAndSilencesAndStopRewinds) {
  CopyFixture("tone.wav", "Звук.wav");
  StartWith({"Звук.wav"});
  TForm3& run = form3();
  run.play->Click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return run.media->Position >= 200; }, kPlayBoundMs));
  run.pause->Click();
  const SoundClock::time_point paused = SoundClock::now();
  EXPECT_FALSE(Playing());
  EXPECT_FALSE(run.LengthTimer->Enabled());
  const int pausedAt = run.media->Position;
  // The first 100 ms after the pause are not judged; silence is required from 100 to 400 ms after
  // it.
  EXPECT_TRUE(HeardBetween(paused + 100ms, paused + 400ms).empty());
  EXPECT_EQ(run.media->Position, pausedAt);
  run.stop->Click();
  EXPECT_EQ(run.Track->Position, 0);
  EXPECT_EQ(run.media->Position, 0);
}

// Each round plays the sound and then ends the run, by Next or by time-out. TearDown and SetUp
// between rounds give the second round a fresh run and a fresh recording.
TEST_F(HeardMediaTest, BothEndsOfTheRunStopTheSound) {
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
    const SoundClock::time_point ended = SoundClock::now();
    ASSERT_TRUE(state().RunFinished);
    EXPECT_FALSE(Playing());
    EXPECT_FALSE(run.LengthTimer->Enabled());
    EXPECT_EQ(run.media->Position, 0);
    EXPECT_TRUE(HeardBetween(ended + 100ms, ended + 400ms).empty());
    // Read again after the listening window, so the position must have stayed at 0 through it.
    EXPECT_EQ(run.media->Position, 0);  // and it stays at the start
    TearDown();
    SetUp();
  }
}

// After the sound ends by itself play returns. The bar's return to 0 is awaited separately, since
// it may come later.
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

// The bar must pass 400 during the video before the screenshot; then the clip must end by itself
// and bring play back.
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

// A double-click on the picture must add exactly one modal form, Form10. On the sound question a
// direct OnDblClick must add none.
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
  // Named pipes that nothing writes to; a player opening one could block, and the expected result
  // is the area of a missing file.
  ASSERT_EQ(mkfifo(DiskPath("Files/t/канал.mpg").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(DiskPath("Files/t/канал.wav").c_str(), 0600), 0);
  struct Step {
    const char* media;
    Shown shown;
  };
  // The steps are a text file with a .wav name, 4096 identical bytes with an .mpg name, a .png
  // that is no picture, and the two pipes.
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
    // Play is pressed on every question, and the player must still report nothing opened.
    form3().play->Click();  // the sound that did not open plays nothing
    EXPECT_FALSE(form3().media->Opened());
    AnswerAndGoOn();
  }
  EXPECT_TRUE(dialogs->Boxes().empty());
  // After the last Next either the end window shows or the run has finished.
  EXPECT_TRUE(form4().Visible() || state().RunFinished);
}

// Names may use either slash and any letter case. A name that climbs out of Files/t, as
// "Рисунки/../../секрет.png" and "..\секрет.png" do, is refused. "Рисунки\Флаги\..\Карта.png"
// stays inside the folder and shows the 40-pixel-wide map.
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
  // The gallery keeps each name exactly as the file wrote it, backslashes and case included.
  EXPECT_EQ(rtl::ToUtf8(run.Gallery->GetImageUserText(1)), "рисунки\\флаги\\Б.png");
  run.ShowNextQuestion();
  EXPECT_EQ(run.Img->Picture().Width(), 40);
  run.ShowNextQuestion();
  EXPECT_EQ(Area(), kNothing);
  EXPECT_TRUE(dialogs->Boxes().empty());
}

// Jumps to the demo question by its section name and shows it directly. ProcessMessages lets
// pending painting run before the screenshot is taken.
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
