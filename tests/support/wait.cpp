#include "wait.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTest>
#include <QTimer>
#include <climits>
#include <thread>

namespace rtl::testing {

bool PollUntil(const std::function<bool()>& holds, std::chrono::milliseconds bound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (!holds()) {
    if (std::chrono::steady_clock::now() > deadline) return holds();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace rtl::testing

namespace ui::testing {

bool ProcessEventsUntil(const std::function<bool()>& holds, std::chrono::milliseconds bound) {
  return QTest::qWaitFor(holds, int(bound.count()));
}

namespace {

// Told when the marker posted to it arrives.
class Marker : public QObject {
 public:
  bool arrived = false;

 protected:
  void customEvent(QEvent*) override { arrived = true; }
};

}  // namespace

bool ProcessEventsAlreadyDue(std::chrono::milliseconds bound) {
  Marker marker;
  // A zero-time timer fires after those started before it; an event of the lowest priority
  // posted then arrives after every event posted before it.
  QTimer::singleShot(0, &marker, [&marker] {
    QCoreApplication::postEvent(&marker, new QEvent(QEvent::User), INT_MIN);
  });
  return ProcessEventsUntil([&marker] { return marker.arrived; }, bound);
}

bool ProcessEventsUntilSettled(int& count, std::chrono::milliseconds bound) {
  return ProcessEventsUntil(
      [&count, bound] {
        if (count == 0) return false;
        count = 0;
        return ProcessEventsAlreadyDue(bound) && count == 0;
      },
      bound);
}

}  // namespace ui::testing
