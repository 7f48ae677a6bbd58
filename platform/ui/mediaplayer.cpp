#include "mediaplayer.h"

#include <QAudioOutput>
#include <QEventLoop>
#include <QImage>
#include <QMediaPlayer>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <optional>

#include "dispatcher.h"
#include "rtl/files.h"
#include "rtl/streams.h"

namespace ui {

namespace {

// A file that neither loads nor fails within this time counts as broken.
constexpr int kOpenBoundMs = 5000;

void PreferGStreamer() {
  if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "gstreamer");
}

std::uint8_t Clamped(int value) { return std::uint8_t(std::clamp(value, 0, 255)); }

// A mapped 4:2:0 frame (BT.601, video range) as RGB: u and v its first chroma samples, one
// every pitch bytes along a row.
QImage FromYuv420(const QVideoFrame& frame, const uchar* u, const uchar* v, int pitch) {
  const int width = frame.width(), height = frame.height();
  QImage picture(width, height, QImage::Format_RGB32);
  for (int row = 0; row < height; ++row) {
    const uchar* y = frame.bits(0) + row * frame.bytesPerLine(0);
    const int chromaRow = (row / 2) * frame.bytesPerLine(1);
    auto* out = reinterpret_cast<QRgb*>(picture.scanLine(row));
    for (int column = 0; column < width; ++column) {
      const int c = 298 * (y[column] - 16) + 128;
      const int d = u[chromaRow + column / 2 * pitch] - 128;
      const int e = v[chromaRow + column / 2 * pitch] - 128;
      out[column] = qRgb(Clamped((c + 409 * e) >> 8), Clamped((c - 100 * d - 208 * e) >> 8),
                         Clamped((c + 516 * d) >> 8));
    }
  }
  return picture;
}

// The frame's picture, converted here on the CPU for the formats that decoders of MPEG give.
// Qt's own conversion goes through the GPU where the platform has OpenGL: its first frame
// takes a fraction of a second to set up, and GStreamer's sink, which waits for the GUI thread
// to take each frame, then fails the stream ("Internal data stream error").
QImage PictureOf(QVideoFrame frame) {
  const QVideoFrameFormat::PixelFormat format = frame.pixelFormat();
  const QImage::Format direct = QVideoFrameFormat::imageFormatFromPixelFormat(format);
  const bool yuv420 =
      format == QVideoFrameFormat::Format_YUV420P || format == QVideoFrameFormat::Format_YV12 ||
      format == QVideoFrameFormat::Format_NV12 || format == QVideoFrameFormat::Format_NV21;
  if ((direct == QImage::Format_Invalid && !yuv420) || !frame.map(QVideoFrame::ReadOnly))
    return frame.toImage();
  QImage picture;
  switch (format) {
    case QVideoFrameFormat::Format_YUV420P:
      picture = FromYuv420(frame, frame.bits(1), frame.bits(2), 1);
      break;
    case QVideoFrameFormat::Format_YV12:
      picture = FromYuv420(frame, frame.bits(2), frame.bits(1), 1);
      break;
    case QVideoFrameFormat::Format_NV12:
      picture = FromYuv420(frame, frame.bits(1), frame.bits(1) + 1, 2);
      break;
    case QVideoFrameFormat::Format_NV21:
      picture = FromYuv420(frame, frame.bits(1) + 1, frame.bits(1), 2);
      break;
    default:
      picture = QImage(frame.bits(0), frame.width(), frame.height(), frame.bytesPerLine(0), direct)
                    .copy();
  }
  frame.unmap();
  return picture;
}

// Paints the frames of the player's sink itself. Qt's video widget shows them through an
// OpenGL window of its own on X11, where the video stays black at 0 and never ends.
class VideoView : public QWidget {
 public:
  VideoView(QWidget* parent, QVideoSink& sink) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    QObject::connect(&sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
      if (!frame.isValid()) return;  // the last picture stays at the end
      picture_ = PictureOf(frame);
      update();
    });
  }

  // Hidden, without the last file's picture.
  void Clear() {
    picture_ = QImage();
    hide();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (picture_.isNull()) return;
    QRect target(QPoint(), picture_.size().scaled(size(), Qt::KeepAspectRatio));
    target.moveCenter(rect().center());
    painter.drawImage(target, picture_);
  }

 private:
  QImage picture_;
};

}  // namespace

// Qt Multimedia starts its backend (and GStreamer's device monitor) with its first object, so
// nothing is made before the first file is opened.
//
// A player, and with it its audio stream, lives only while the medium plays: Open loads the
// file once to learn its length and lets that player go, Play loads it again and plays it, and
// Stop or Seek keep the position and let the player go. An audio stream made paused at the open
// and played later starts that much late on a sound server that counts its time from its making
// (the sink writes its first samples as far ahead), and one paused, flushed and resumed may drop
// its samples as late: the sound came seconds late or not at all.
//
// Every player's video goes to one sink for good: a player given another output while a file
// is open flushes with a seek that GStreamer refuses for an MPEG program stream (its start lies
// past its stop), and the video then never plays.
class TMediaPlayer::Backend {
 public:
  explicit Backend(TMediaPlayer& owner) : owner_(owner) {}
  ~Backend() {
    player_.reset();
    delete video.data();
  }

  // Loads the file to learn its length, waiting without taking user input until it has loaded
  // or failed; nothing when it loaded, else the reason (empty when it gives none).
  std::optional<QString> Learn(const QUrl& source) {
    if (!sink) sink = std::make_unique<QVideoSink>();
    ShowOn(owner_.display_ ? owner_.display_->Widget() : nullptr);
    QMediaPlayer probe;
    QAudioOutput audio;
    probe.setAudioOutput(&audio);
    probe.setVideoOutput(sink.get());
    QEventLoop loop;
    QTimer bound;
    bound.setSingleShot(true);
    auto settled = [&] {
      QMediaPlayer::MediaStatus status = probe.mediaStatus();
      return probe.error() != QMediaPlayer::NoError || status == QMediaPlayer::LoadedMedia ||
             status == QMediaPlayer::InvalidMedia;
    };
    QObject::connect(&probe, &QMediaPlayer::mediaStatusChanged, &loop, [&] {
      if (settled()) loop.quit();
    });
    QObject::connect(&probe, &QMediaPlayer::errorOccurred, &loop, &QEventLoop::quit);
    QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
    probe.setSource(source);
    if (!settled()) {
      bound.start(kOpenBoundMs);
      loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (probe.error() != QMediaPlayer::NoError || probe.mediaStatus() != QMediaPlayer::LoadedMedia)
      return probe.errorString();
    source_ = source;
    length = std::max<qint64>(probe.duration(), 0);
    hasVideo = probe.hasVideo();
    // MPEG program streams count from the clock of their first packet.
    start_ = probe.position();
    position_ = 0;
    return std::nullopt;
  }

  void Unload() {
    Halt();
    source_.clear();
    length = 0;
    position_ = 0;
    if (video) video->Clear();
  }

  bool Loaded() const { return !source_.isEmpty(); }
  bool Playing() const { return player_ != nullptr; }

  // It never falls behind where the play began (the player reads 0 for a moment after its
  // seek, and the window would seek back there), and it reaches the length only at the end of
  // the medium, once all of it has been heard: the window stops a medium whose position has
  // reached its length, and the sound server still holds the last of it when the player's own
  // position gets there.
  qint64 Position() const {
    if (!playing_) return position_;
    return std::clamp<qint64>(player_->position() - start_, position_,
                              std::max<qint64>(length - 1, position_));
  }

  // Loads the file in a player of its own and plays it: from the start at once, so that its
  // audio stream never waits paused; from elsewhere once it has loaded, after a seek there (a
  // seek needs the loaded file, so that stream waits paused for the load, and the sink makes up
  // the time it counted by skipping samples: the first second may lose a few tens of ms).
  void Start() {
    player_ = std::make_unique<QMediaPlayer>();
    player_->setVideoOutput(sink.get());
    player_->setAudioOutput(new QAudioOutput(player_.get()));
    QMediaPlayer* player = player_.get();
    QObject::connect(player, &QMediaPlayer::mediaStatusChanged, player,
                     [this, player](QMediaPlayer::MediaStatus status) {
                       if (player != player_.get()) return;  // one let go of, still ending
                       if (status == QMediaPlayer::LoadedMedia && !playing_) {
                         // A seek made inside this signal is lost.
                         QMetaObject::invokeMethod(
                             player,
                             [this, player] {
                               if (player == player_.get()) Run();
                             },
                             Qt::QueuedConnection);
                       } else if (status == QMediaPlayer::EndOfMedia) {
                         position_ = length;
                         Let();
                         Fire(owner_.OnNotify);
                       } else if (status == QMediaPlayer::InvalidMedia) {
                         Let();
                       }
                     });
    QObject::connect(player, &QMediaPlayer::errorOccurred, player, [this, player] {
      if (player == player_.get()) Let();
    });
    player_->setSource(source_);
    if (position_ == 0) Run();
  }

  // Lets the player go, keeping its position or standing at the one given.
  void Halt() { Halt(Position()); }
  void Halt(qint64 position) {
    player_.reset();
    playing_ = false;
    position_ = position;
  }

  // The video widget lives inside the display's widget, hidden until played.
  void ShowOn(QWidget* host) {
    if (!host || (video && video->parentWidget() != host)) delete video.data();
    if (host && !video) {
      video = new VideoView(host, *sink);
      video->hide();
    }
    if (!video) return;
    const TRect& rect = owner_.displayRect_;
    video->setGeometry(rect.Left, rect.Top, rect.Width(), rect.Height());
  }

  qint64 length = 0;
  bool hasVideo = false;
  std::unique_ptr<QVideoSink> sink;
  QPointer<VideoView> video;  // a child of the display's widget

 private:
  void Run() {
    if (position_ > 0) player_->setPosition(start_ + position_);
    player_->play();
    playing_ = true;
  }

  // Lets the player go from inside one of its own signals, where it must not be destroyed.
  void Let() {
    playing_ = false;
    player_.release()->deleteLater();
  }

  TMediaPlayer& owner_;
  QUrl source_;                           // empty: nothing open
  std::unique_ptr<QMediaPlayer> player_;  // only while the medium plays
  bool playing_ = false;                  // the player has loaded and plays
  qint64 position_ = 0;                   // where it stands, or where the play began
  qint64 start_ = 0;
};

TMediaPlayer::TMediaPlayer() {
  PreferGStreamer();
  backend_ = std::make_unique<Backend>(*this);
}

TMediaPlayer::~TMediaPlayer() = default;

void TMediaPlayer::SetDisplay(TControl* display) {
  const bool same = display == display_;
  display_ = display;
  if (same || !Opened()) return;
  backend_->ShowOn(display ? display->Widget() : nullptr);
}

void TMediaPlayer::SetDisplayRect(const TRect& rect) {
  displayRect_ = rect;
  if (backend_->video) backend_->ShowOn(backend_->video->parentWidget());
}

bool TMediaPlayer::Opened() const { return backend_->Loaded(); }

int TMediaPlayer::GetLength() const { return int(backend_->length); }

int TMediaPlayer::GetPosition() const { return int(backend_->Position()); }

void TMediaPlayer::Open() {
  Close();
  { rtl::TFileStream probe(fileName_, rtl::FileMode::OpenRead); }
  const std::string path = rtl::SystemPath(fileName_);
  if (const auto reason = backend_->Learn(QUrl::fromLocalFile(QString::fromStdString(path)))) {
    backend_->Unload();
    throw EMediaError("Cannot play \"" + fileName_ + "\"." +
                      (reason->isEmpty() ? "" : " " + rtl::FromUtf8(reason->toStdString())));
  }
}

void TMediaPlayer::Close() { backend_->Unload(); }

void TMediaPlayer::Play() {
  if (!Opened()) throw EMediaError("No media is open.");
  if (backend_->Playing()) return;
  if (backend_->video && backend_->hasVideo) backend_->video->show();
  backend_->Start();
}

void TMediaPlayer::Stop() { backend_->Halt(); }

void TMediaPlayer::Seek(int position) {
  if (Opened()) backend_->Halt(std::clamp<qint64>(position, 0, backend_->length));
}

}  // namespace ui
