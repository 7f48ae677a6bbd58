/*
 * Shares one application among all tests, made on the first call; its static arguments stay valid
 * while it lives.
 */
#include "test_application.h"

#include <memory>

namespace ui::testing {

TApplication& TestApplication() {
  static int argc = 1;
  static char name[] = "quivora-test";
  static char* argv[] = {name, nullptr};
  static auto application = std::make_unique<TApplication>(argc, argv);
  return *application;
}

}  // namespace ui::testing
