#include "mediaplayer.h"

#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "dispatcher.h"
#include "rtl/files.h"
#include "rtl/streams.h"

namespace ui {

namespace {

// A file that neither loads nor fails within this time counts as broken. Generous: a busy
// machine may take seconds to decode the first picture of a video.
constexpr GstClockTime kOpenBound = 20 * GST_SECOND;

constexpr gint64 kNsPerMs = GST_MSECOND;

// How much sound the server is given ahead of what it plays.
constexpr gint64 kServerAheadUs = 1000000;

void StartGStreamer() {
  static const bool started = gst_init_check(nullptr, nullptr, nullptr);
  if (!started) throw EMediaError("The media framework cannot start.");
}

struct GErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
using Error = std::unique_ptr<GError, GErrorFree>;

struct MessageUnref {
  void operator()(GstMessage* message) const { gst_message_unref(message); }
};
using Message = std::unique_ptr<GstMessage, MessageUnref>;

// The reason an error message gives; empty for another message.
std::string ReasonOf(GstMessage* message) {
  if (!message || GST_MESSAGE_TYPE(message) != GST_MESSAGE_ERROR) return {};
  GError* raw = nullptr;
  gst_message_parse_error(message, &raw, nullptr);
  const Error error(raw);
  return error ? error->message : "";
}

// A bin of the elements described, ended by its own sink; throws when a plugin is missing.
GstElement* SinkBin(const char* description) {
  GError* raw = nullptr;
  GstElement* bin = gst_parse_bin_from_description(description, TRUE, &raw);
  const Error error(raw);
  if (!bin || error)
    throw EMediaError(std::string("A media plugin is missing: ") + (error ? error->message : ""));
  return bin;
}

// A pipeline that plays one file, stopped and released with its owner.
class Pipeline {
 public:
  Pipeline(const std::string& uri, GstElement* audioSink, GstElement* videoSink)
      : playbin_(gst_element_factory_make("playbin", nullptr)) {
    if (!playbin_) {
      gst_object_unref(gst_object_ref_sink(audioSink));
      gst_object_unref(gst_object_ref_sink(videoSink));
      throw EMediaError("A media plugin is missing: playbin");
    }
    gst_object_ref_sink(playbin_);
    g_object_set(playbin_, "uri", uri.c_str(), "audio-sink", audioSink, "video-sink", videoSink,
                 nullptr);
    // No subtitles: a question's media has none, and looking for them costs time at the start.
    guint flags = 0;
    g_object_get(playbin_, "flags", &flags, nullptr);
    g_object_set(playbin_, "flags", flags & ~guint(1 << 2), nullptr);
  }
  Pipeline(const Pipeline&) = delete;
  Pipeline& operator=(const Pipeline&) = delete;
  ~Pipeline() {
    // Joins the streaming threads: nothing of this pipeline runs after it.
    gst_element_set_state(playbin_, GST_STATE_NULL);
    GstBus* bus = gst_element_get_bus(playbin_);
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    gst_object_unref(playbin_);
  }

  GstElement* Element() const { return playbin_; }

  // Nanoseconds; nothing while the pipeline cannot tell.
  std::optional<gint64> Query(bool duration) const {
    gint64 value = 0;
    const bool known = duration ? gst_element_query_duration(playbin_, GST_FORMAT_TIME, &value)
                                : gst_element_query_position(playbin_, GST_FORMAT_TIME, &value);
    if (!known || value < 0) return std::nullopt;
    return value;
  }

  int Streams(const char* kind) const {
    gint count = 0;
    g_object_get(playbin_, kind, &count, nullptr);
    return count;
  }

 private:
  GstElement* playbin_;
};

// Paints the frames it is given, scaled into itself with their proportions kept.
class VideoView : public QWidget {
 public:
  explicit VideoView(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

  void Show(QImage picture) {
    picture_ = std::move(picture);
    update();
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

// The picture of a frame that the video sink took in its own format.
QImage PictureOf(GstSample* sample) {
  GstVideoInfo info;
  GstBuffer* buffer = gst_sample_get_buffer(sample);
  if (!buffer || !gst_video_info_from_caps(&info, gst_sample_get_caps(sample))) return {};
  GstVideoFrame frame;
  if (!gst_video_frame_map(&frame, &info, buffer, GST_MAP_READ)) return {};
  QImage picture = QImage(static_cast<const uchar*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0)),
                          GST_VIDEO_FRAME_WIDTH(&frame), GST_VIDEO_FRAME_HEIGHT(&frame),
                          GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0), QImage::Format_RGB32)
                       .copy();
  gst_video_frame_unmap(&frame);
  return picture;
}

}  // namespace

// GStreamer is driven directly, one playbin at a time.
//
// A pipeline, and with it its audio stream, lives only while the medium plays: Open loads the
// file once, into sinks that play nothing, to learn its length and lets that pipeline go; Play
// loads it again and plays it, and Stop or Seek keep the position and let the pipeline go. A
// sound server's stream made paused at the open and played later, or paused and resumed, may
// start late or drop its first samples as late.
//
// The sound is played as signed samples: where a stream runs dry the server fills in zeros,
// which for unsigned 8-bit samples is the lowest level, a thump on real speakers. And the sound
// server is kept a second ahead, so that a busy machine that holds the program back for a
// moment does not break the sound up; a stop or a pause drops the stream with what it holds.
//
// The pipeline's messages reach the GUI thread through the event queue, each marked with the
// number of the play it belongs to, so that one of a pipeline already let go is dropped.
class TMediaPlayer::Backend {
 public:
  explicit Backend(TMediaPlayer& owner) : owner_(owner) {}
  ~Backend() {
    pipeline_.reset();
    delete video.data();
  }

  // Loads the file to learn its length, waiting until it has loaded or failed; nothing when it
  // loaded, else the reason (empty when it gives none).
  std::optional<std::string> Learn(const std::string& uri) {
    ShowOn(owner_.display_ ? owner_.display_->Widget() : nullptr);
    Pipeline probe(uri, SinkBin("fakesink"), SinkBin("fakesink"));
    GstBus* bus = gst_element_get_bus(probe.Element());
    const GstStateChangeReturn change = gst_element_set_state(probe.Element(), GST_STATE_PAUSED);
    const Message message(
        change == GST_STATE_CHANGE_ASYNC
            ? gst_bus_timed_pop_filtered(bus, kOpenBound,
                                         GstMessageType(GST_MESSAGE_ASYNC_DONE | GST_MESSAGE_ERROR))
            : gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR));
    gst_object_unref(bus);
    if (change == GST_STATE_CHANGE_FAILURE || (change == GST_STATE_CHANGE_ASYNC && !message) ||
        (message && GST_MESSAGE_TYPE(message.get()) == GST_MESSAGE_ERROR))
      return ReasonOf(message.get());
    hasVideo = probe.Streams("n-video") > 0;
    if (!hasVideo && probe.Streams("n-audio") == 0) return "It holds no sound and no video.";
    uri_ = uri;
    length = probe.Query(true).value_or(0) / kNsPerMs;
    position_ = 0;
    return std::nullopt;
  }

  void Unload() {
    Halt();
    uri_.clear();
    length = 0;
    position_ = 0;
    if (video) video->Clear();
  }

  bool Loaded() const { return !uri_.empty(); }
  bool Playing() const { return pipeline_ != nullptr; }

  // It never falls behind where the play began (the pipeline reads 0 for a moment after its
  // seek, and the window would seek back there), and it reaches the length only at the end of
  // the medium, once all of it has been heard: the window stops a medium whose position has
  // reached its length, and the sound server still holds the last of it when the pipeline's
  // own position gets there.
  gint64 Position() const {
    if (phase_ != Phase::Playing) return position_;
    const gint64 now = pipeline_->Query(false).value_or(0) / kNsPerMs;
    return std::clamp<gint64>(now, position_, std::max<gint64>(length - 1, position_));
  }

  // Loads the file in a pipeline of its own and plays it: from the start at once, so that its
  // audio stream never waits paused; from elsewhere once it has loaded, after a seek there.
  void Start() {
    ++play_;
    pipeline_ = std::make_unique<Pipeline>(
        uri_, SinkBin("audioconvert ! audio/x-raw,format=S16LE ! autoaudiosink"), VideoSink());
    g_signal_connect(pipeline_->Element(), "deep-element-added", G_CALLBACK(&AheadOfTheServer),
                     nullptr);
    GstBus* bus = gst_element_get_bus(pipeline_->Element());
    gst_bus_set_sync_handler(bus, &Backend::Deliver, new Mark{this, play_}, &Mark::Free);
    gst_object_unref(bus);
    if (position_ == 0) {
      Run();
    } else {
      phase_ = Phase::Loading;
      Change(GST_STATE_PAUSED);
    }
  }

  // Lets the pipeline go, keeping its position or standing at the one given.
  void Halt() { Halt(Position()); }
  void Halt(gint64 position) {
    pipeline_.reset();
    phase_ = Phase::Idle;
    position_ = position;
  }

  // The video widget lives inside the display's widget, hidden until played.
  void ShowOn(QWidget* host) {
    if (!host || (video && video->parentWidget() != host)) delete video.data();
    if (host && !video) {
      video = new VideoView(host);
      video->hide();
    }
    if (!video) return;
    const TRect& rect = owner_.displayRect_;
    video->setGeometry(rect.Left, rect.Top, rect.Width(), rect.Height());
  }

  gint64 length = 0;
  bool hasVideo = false;
  QPointer<VideoView> video;  // a child of the display's widget

 private:
  enum class Phase { Idle, Loading, Seeking, Playing };

  // What a pipeline's messages need to find their way: the backend and the play they are of.
  struct Mark {
    Backend* backend;
    unsigned play;
    static void Free(gpointer mark) { delete static_cast<Mark*>(mark); }
  };

  // The audio sink, once the automatic one has chosen it.
  static void AheadOfTheServer(GstBin*, GstBin*, GstElement* element, gpointer) {
    if (GST_OBJECT_FLAG_IS_SET(element, GST_ELEMENT_FLAG_SINK) &&
        g_object_class_find_property(G_OBJECT_GET_CLASS(element), "buffer-time"))
      g_object_set(element, "buffer-time", gint64(kServerAheadUs), nullptr);
  }

  // On a streaming thread: hands the message to the GUI thread.
  static GstBusSyncReply Deliver(GstBus*, GstMessage* message, gpointer data) {
    const Mark mark = *static_cast<Mark*>(data);
    switch (GST_MESSAGE_TYPE(message)) {
      case GST_MESSAGE_ASYNC_DONE:
      case GST_MESSAGE_EOS:
      case GST_MESSAGE_ERROR: {
        auto held = std::make_shared<Message>(gst_message_ref(message));
        QMetaObject::invokeMethod(
            &mark.backend->inbox_, [mark, held] { mark.backend->Take(mark.play, held->get()); },
            Qt::QueuedConnection);
        break;
      }
      default:
        break;
    }
    return GST_BUS_DROP;
  }

  void Take(unsigned play, GstMessage* message) {
    if (play != play_ || !pipeline_) return;
    switch (GST_MESSAGE_TYPE(message)) {
      case GST_MESSAGE_ASYNC_DONE:
        if (phase_ == Phase::Loading) {
          // A flushing seek prerolls again and tells it with another message.
          phase_ = Phase::Seeking;
          gst_element_seek_simple(pipeline_->Element(), GST_FORMAT_TIME,
                                  GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                                  position_ * kNsPerMs);
        } else if (phase_ == Phase::Seeking) {
          Run();
        }
        break;
      case GST_MESSAGE_EOS:
        Halt(length);
        Fire(owner_.OnNotify);
        break;
      default:
        Halt(position_);
    }
  }

  void Run() {
    phase_ = Phase::Playing;
    Change(GST_STATE_PLAYING);
  }

  void Change(GstState state) {
    if (gst_element_set_state(pipeline_->Element(), state) == GST_STATE_CHANGE_FAILURE)
      Halt(position_);
  }

  // The sink of the latest play. Frames go to the video widget through the event queue, converted
  // by the pipeline to the widget's own pixel format.
  GstElement* VideoSink() {
    GstElement* sink =
        SinkBin("videoconvert ! appsink name=frames caps=video/x-raw,format=BGRx max-buffers=2");
    GstElement* frames = gst_bin_get_by_name(GST_BIN(sink), "frames");
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = [](GstAppSink* appsink, gpointer data) {
      GstSample* sample = gst_app_sink_pull_sample(appsink);
      if (!sample) return GST_FLOW_OK;
      QImage picture = PictureOf(sample);
      gst_sample_unref(sample);
      const Mark mark = *static_cast<Mark*>(data);
      QMetaObject::invokeMethod(
          &mark.backend->inbox_,
          [mark, picture = std::move(picture)] {
            if (mark.play == mark.backend->play_ && mark.backend->video && !picture.isNull())
              mark.backend->video->Show(picture);
          },
          Qt::QueuedConnection);
      return GST_FLOW_OK;
    };
    gst_app_sink_set_callbacks(GST_APP_SINK(frames), &callbacks, new Mark{this, play_},
                               &Mark::Free);
    gst_object_unref(frames);
    return sink;
  }

  TMediaPlayer& owner_;
  QObject inbox_;                       // in the GUI thread; what the pipelines tell arrives here
  std::string uri_;                     // empty: nothing open
  std::unique_ptr<Pipeline> pipeline_;  // only while the medium plays
  unsigned play_ = 0;                   // the number of the latest play
  Phase phase_ = Phase::Idle;
  gint64 position_ = 0;  // where it stands, or where the play began
};

TMediaPlayer::TMediaPlayer() : backend_(std::make_unique<Backend>(*this)) {}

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
  StartGStreamer();
  gchar* uri = gst_filename_to_uri(path.c_str(), nullptr);
  const std::string text = uri ? uri : "";
  g_free(uri);
  if (const auto reason = text.empty() ? std::optional<std::string>("") : backend_->Learn(text)) {
    backend_->Unload();
    throw EMediaError("Cannot play \"" + fileName_ + "\"." +
                      (reason->empty() ? "" : " " + rtl::FromUtf8(*reason)));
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
  if (Opened()) backend_->Halt(std::clamp<gint64>(position, 0, backend_->length));
}

}  // namespace ui
