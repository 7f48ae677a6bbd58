#include "mediaplayer.h"

#include <QAudioOutput>
#include <QEventLoop>
#include <QMediaPlayer>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QVideoWidget>

#include <algorithm>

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

}  // namespace

// Qt Multimedia starts its backend (and GStreamer's device monitor) with its first object, so
// nothing is made before the first file is opened. A new QMediaPlayer serves every file: one
// that has failed keeps its error for the next source.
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
    ShowOn(owner_.display_ ? owner_.display_->Widget() : nullptr);
    player = std::make_unique<QMediaPlayer>();
    player->setAudioOutput(audio.get());
    player->setVideoOutput(video.data());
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
    if (video) video->hide();
  }

  bool Loaded() const { return player != nullptr; }

  // The video widget lives inside the display's widget, hidden until played.
  void ShowOn(QWidget* host) {
    if (!host || (video && video->parentWidget() != host)) delete video.data();
    if (host && !video) {
      video = new QVideoWidget(host);
      video->hide();
    }
    if (!video) return;
    const TRect& rect = owner_.displayRect_;
    video->setGeometry(rect.Left, rect.Top, rect.Width(), rect.Height());
  }

  std::unique_ptr<QMediaPlayer> player;  // only while a file is open
  std::unique_ptr<QAudioOutput> audio;
  QPointer<QVideoWidget> video;  // a child of the display's widget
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
  backend_->player->setVideoOutput(nullptr);
  backend_->ShowOn(display ? display->Widget() : nullptr);
  backend_->player->setVideoOutput(backend_->video.data());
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
