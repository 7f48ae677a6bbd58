// The media player plays real files to the program's own sound server, whose sink the tests
// that listen record.
#include "ui/mediaplayer.h"

#include <QImage>
#include <QTest>
#include <QWidget>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "rtl/files.h"
#include "support/form_test.h"
#include "support/sound.h"
#include "support/source_path.h"
#include "ui/stdctrls.h"

namespace ui {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const rtl::AnsiString kData = support::SourceFileName("tests/platform/ui/data/");
constexpr int kPlayBoundMs = 30000;

class MediaPlayerTest : public testing::FormTest {
 protected:
  void SetUp() override {
    support::UseSoundServer();
    FormTest::SetUp();
  }

  // Plays from the position until the player tells the end.
  bool PlayToEnd() {
    bool ended = false;
    player_.OnNotify = [&] { ended = true; };
    player_.Play();
    return QTest::qWaitFor([&] { return ended; }, kPlayBoundMs);
  }

  TMediaPlayer player_;
};

TEST_F(MediaPlayerTest, WavOpensStoppedAtZeroWithItsLengthAndTellsTheEnd) {
  player_.FileName = kData + "tone.wav";  // 8000 samples at 8000 Hz
  player_.Open();
  EXPECT_TRUE(player_.Opened());
  EXPECT_EQ(player_.Length, 1000);
  EXPECT_EQ(player_.Position, 0);

  ASSERT_TRUE(PlayToEnd());
  EXPECT_EQ(player_.Position, 1000);

  // After the end it plays again from a rewind.
  player_.Seek(0);
  EXPECT_EQ(player_.Position, 0);
  EXPECT_TRUE(PlayToEnd());
}

// Heard on the sink of the program's sound server: a seek leaves the player silent where it
// was sent, Play goes on from there, and Stop silences it where it stands.
TEST_F(MediaPlayerTest, SeekLeavesThePlayerStoppedThereAndPlayGoesOnFromIt) {
  support::Recording recording;
  player_.FileName = kData + "tone.wav";
  player_.Open();
  player_.Seek(300);
  EXPECT_EQ(player_.Position, 300);
  const auto sought = support::SoundClock::now();
  ASSERT_TRUE(recording.Reaches(sought + 400ms, 30s));
  EXPECT_TRUE(support::FindBeeps(recording.Samples(), recording.IndexAt(sought),
                                 recording.IndexAt(sought + 400ms))
                  .empty());
  EXPECT_EQ(player_.Position, 300);

  player_.Play();
  ASSERT_TRUE(QTest::qWaitFor([&] { return player_.Position > 300; }, kPlayBoundMs));
  EXPECT_LT(player_.Position, 900);  // from the place of the seek, not from the start
  ASSERT_TRUE(QTest::qWaitFor([&] { return player_.Position >= 400; }, kPlayBoundMs));
  player_.Stop();
  const auto stopped = support::SoundClock::now();
  const int stoppedAt = player_.Position;
  ASSERT_TRUE(recording.Reaches(stopped + 400ms, 30s));
  EXPECT_TRUE(support::FindBeeps(recording.Samples(), recording.IndexAt(stopped + 100ms),
                                 recording.IndexAt(stopped + 400ms))
                  .empty());
  EXPECT_EQ(player_.Position, stoppedAt);
}

// The display given before the file is opened, or after it as the testing window does.
TEST_F(MediaPlayerTest, VideoIsShownInItsDisplayAndCountsFromZero) {
  for (const bool displayFirst : {true, false}) {
    SCOPED_TRACE(displayFirst ? "display before opening" : "display after opening");
    TPanel* panel = form_.Add<TPanel>();
    panel->SetBounds(0, 0, 240, 180);
    player_.FileName = kData + "clip.mpg";  // 25 frames at 25 per second
    if (displayFirst) player_.Display = panel;
    player_.DisplayRect = TRect{20, 10, 220, 160};
    player_.Open();
    if (!displayFirst) player_.Display = panel;
    EXPECT_GT(player_.Length, 800);
    EXPECT_LE(player_.Length, 1000);
    EXPECT_EQ(player_.Position, 0);

    QWidget* host = panel->Widget();
    const QPoint middle(120, 85);
    EXPECT_EQ(host->childAt(middle), nullptr);  // hidden until played
    ASSERT_TRUE(PlayToEnd());
    EXPECT_EQ(player_.Position, player_.Length());
    QWidget* video = host->childAt(middle);
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->geometry(), QRect(20, 10, 200, 150));
    // The clip's last picture, a white ball on black, stays in the display rectangle.
    const QImage shown = host->grab().toImage();
    int lit = 0;
    for (int y = 10; y < 160; ++y)
      for (int x = 20; x < 220; ++x) lit += qGray(shown.pixel(x, y)) > 64;
    EXPECT_GT(lit, 1000);

    // Closing takes the video away.
    player_.Close();
    EXPECT_EQ(host->childAt(middle), nullptr);
    player_.Display = nullptr;
  }
}

TEST_F(MediaPlayerTest, WhatCannotBePlayedFailsAndLeavesNothingOpen) {
  const fs::path folder = fs::temp_directory_path() / ("media_test_" + std::to_string(getpid()));
  fs::create_directories(folder);
  const std::string dir = folder.string() + "/";
  std::ofstream(dir + "text.wav") << "Just a line of text, no sound at all.\n";
  {
    // A sound whose format chunk is all zeros: no channels, no rate.
    std::ifstream tone(kData + "tone.wav", std::ios::binary);
    std::string riff(12, '\0');
    tone.read(riff.data(), 12);
    std::ofstream(dir + "broken.wav", std::ios::binary)
        << riff << std::string("fmt \x10\0\0\0", 8) << std::string(16, '\0')
        << std::string("data\x00\x10\0\0", 8) << std::string(4096, '\x11');
  }
  std::ofstream(dir + "noise.mpg", std::ios::binary) << std::string(4096, '\x5a');
  ASSERT_EQ(mkfifo((dir + "fifo.wav").c_str(), 0600), 0);  // no writer: an open would hang

  struct Case {
    const char* name;
    rtl::AnsiString file;
  };
  for (const Case& c : {Case{"missing", dir + "none.wav"}, Case{"folder", dir},
                        Case{"fifo", dir + "fifo.wav"}, Case{"device", "/dev/zero"},
                        Case{"text", dir + "text.wav"}, Case{"broken", dir + "broken.wav"},
                        Case{"noise", dir + "noise.mpg"}, Case{"no name", ""}}) {
    SCOPED_TRACE(c.name);
    player_.FileName = kData + "tone.wav";
    player_.Open();
    player_.FileName = c.file;
    EXPECT_THROW(player_.Open(), rtl::Exception);
    EXPECT_FALSE(player_.Opened());
    EXPECT_EQ(player_.Length, 0);
    EXPECT_EQ(player_.Position, 0);
    EXPECT_THROW(player_.Play(), EMediaError);
  }
  fs::remove_all(folder);
}

}  // namespace
}  // namespace ui
