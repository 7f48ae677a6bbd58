/*
 * Every Interval or Enabled change stops the QTimer and restarts it only when enabled with a
 * positive interval; each timeout goes through Tick.
 */
#include "timer.h"

#include <QTimer>

#include "dispatcher.h"

namespace ui {

TTimer::TTimer() : timer_(std::make_unique<QTimer>()) {
  QObject::connect(timer_.get(), &QTimer::timeout, timer_.get(), [this] { Tick(); });
}

TTimer::~TTimer() = default;

void TTimer::SetInterval(int milliseconds) {
  interval_ = milliseconds;
  Restart();
}

void TTimer::SetEnabled(bool enabled) {
  enabled_ = enabled;
  Restart();
}

void TTimer::Restart() {
  timer_->stop();
  if (enabled_ && interval_ > 0) timer_->start(interval_);
}

void TTimer::Tick() {
  // A direct Tick on a disabled timer does nothing.
  if (enabled_) Fire(OnTimer);
}

}  // namespace ui
