#include "test_application.h"

#include <QString>
#include <QtGlobal>

namespace ui::testing {

namespace {

QtMessageHandler qtHandler = nullptr;

// Qt's offscreen platform warns at every raise of a window, which every form does as it shows:
// the warning tells nothing of the program and buries a failing test's own lines.
void WithoutRaiseWarnings(QtMsgType type, const QMessageLogContext& context,
                          const QString& message) {
  if (message == QLatin1String("This plugin does not support raise()")) return;
  qtHandler(type, context, message);
}

}  // namespace

TApplication& TestApplication() {
  static int argc = 1;
  static char name[] = "quivora-test";
  static char* argv[] = {name, nullptr};
  // Never destroyed: at exit Qt's own globals go before static destructors would reach it.
  static TApplication* application = [] {
    qtHandler = qInstallMessageHandler(WithoutRaiseWarnings);
    return new TApplication(argc, argv);
  }();
  return *application;
}

}  // namespace ui::testing
