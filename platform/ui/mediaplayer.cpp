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
// nothing is made before the first file is opened. A new QMediaPlayer serves every file: one
// that has failed keeps its error for the next source. Its video goes to one sink for good: a
// player given another output while a file is open flushes with a seek that GStreamer refuses
// for an MPEG program stream (its start lies past its stop), and the video then never plays.
class TMediaPlayer::Backend {
 public:
  explicit Backend(TMediaPlayer& owner) : owner_(owner) {}
  ~Backend() {
    player.reset();
    delete video.data();
  }

  // Waits, without taking user input, until the file has loaded or failed.
  bool Load(const QUrl& source) {
    if (!audio) audio = std::make_unique<QAudioOutput>();
    if (!sink) sink = std::make_unique<QVideoSink>();
    ShowOn(owner_.display_ ? owner_.display_->Widget() : nullptr);
    player = std::make_unique<QMediaPlayer>();
    player->setAudioOutput(audio.get());
    player->setVideoOutput(sink.get());
    QEventLoop loop;
    QTimer bound;
    bound.setSingleShot(true);
    auto settled = [this] {
      QMediaPlayer::MediaStatus status = player->mediaStatus();
      return player->error() != QMediaPlayer::NoError || status == QMediaPlayer::LoadedMedia ||
             status == QMediaPlayer::InvalidMedia;
    };
    QObject::connect(player.get(), &QMediaPlayer::mediaStatusChanged, &loop, [&] {
      if (settled()) loop.quit();
    });
    QObject::connect(player.get(), &QMediaPlayer::errorOccurred, &loop, &QEventLoop::quit);
    QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
    player->setSource(source);
    if (!settled()) {
      bound.start(kOpenBoundMs);
      loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (player->error() != QMediaPlayer::NoError ||
        player->mediaStatus() != QMediaPlayer::LoadedMedia)
      return false;
    // MPEG program streams count from the clock of their first packet.
    start = player->position();
    QObject::connect(player.get(), &QMediaPlayer::mediaStatusChanged, player.get(),
                     [this](QMediaPlayer::MediaStatus status) {
                       if (status == QMediaPlayer::EndOfMedia) Fire(owner_.OnNotify);
                     });
    return true;
  }

  QString Error() const { return player ? player->errorString() : QString(); }

  void Unload() {
    player.reset();
    start = 0;
    if (video) video->Clear();
  }

  bool Loaded() const { return player != nullptr; }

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

  std::unique_ptr<QMediaPlayer> player;  // only while a file is open
  std::unique_ptr<QAudioOutput> audio;
  std::unique_ptr<QVideoSink> sink;
  QPointer<VideoView> video;  // a child of the display's widget
  qint64 start = 0;

 private:
  TMediaPlayer& owner_;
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

int TMediaPlayer::GetLength() const {
  return Opened() ? int(std::max<qint64>(backend_->player->duration(), 0)) : 0;
}

int TMediaPlayer::GetPosition() const {
  if (!Opened()) return 0;
  qint64 position = backend_->player->position() - backend_->start;
  return int(std::clamp<qint64>(position, 0, GetLength()));
}

void TMediaPlayer::Open() {
  Close();
  { rtl::TFileStream probe(fileName_, rtl::FileMode::OpenRead); }
  const std::string path = rtl::SystemPath(fileName_);
  if (!backend_->Load(QUrl::fromLocalFile(QString::fromStdString(path)))) {
    const QString reason = backend_->Error();
    backend_->Unload();
    throw EMediaError("Cannot play \"" + fileName_ + "\"." +
                      (reason.isEmpty() ? "" : " " + rtl::FromUtf8(reason.toStdString())));
  }
}

void TMediaPlayer::Close() { backend_->Unload(); }

void TMediaPlayer::Play() {
  if (!Opened()) throw EMediaError("No media is open.");
  if (backend_->video && backend_->player->hasVideo()) backend_->video->show();
  backend_->player->play();
}

void TMediaPlayer::Stop() {
  if (Opened()) backend_->player->pause();
}

void TMediaPlayer::Seek(int position) {
  if (!Opened()) return;
  backend_->player->pause();
  backend_->player->setPosition(backend_->start + std::clamp(position, 0, GetLength()));
}

}  // namespace ui
