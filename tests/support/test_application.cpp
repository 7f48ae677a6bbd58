#include "test_application.h"

namespace ui::testing {

TApplication& TestApplication() {
  static int argc = 1;
  static char name[] = "quivora-test";
  static char* argv[] = {name, nullptr};
  // Never destroyed: at exit Qt's own globals go before static destructors would reach it.
  static TApplication* application = new TApplication(argc, argv);
  return *application;
}

}  // namespace ui::testing
