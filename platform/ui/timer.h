// TTimer over QTimer. Ticks arrive from the message loop, also inside modal loops and
// ProcessMessages; tests call Tick() instead of waiting.
#pragma once

#include <memory>

#include "controls.h"
#include "property.h"

class QTimer;

namespace ui {

class TTimer : public TComponent {
 public:
  // A new timer is disabled, with an interval of 1000 ms.
  TTimer();
  ~TTimer() override;

  int GetInterval() const { return interval_; }
  void SetInterval(int milliseconds);
  bool GetEnabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  // Changing it restarts an enabled timer.
  Property<&TTimer::GetInterval, &TTimer::SetInterval> Interval{this};
  // Setting true (again) starts the interval afresh.
  Property<&TTimer::GetEnabled, &TTimer::SetEnabled> Enabled{this};

  // One tick now, as the loop would give it: OnTimer runs when the timer is enabled.
  void Tick();

  TNotifyEvent OnTimer;

 private:
  void Restart();
  std::unique_ptr<QTimer> timer_;
  int interval_ = 1000;
  bool enabled_ = false;
};

}  // namespace ui
