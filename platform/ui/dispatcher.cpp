#include "dispatcher.h"

#include <cstdio>
#include <exception>

#include "application.h"

namespace ui {

void ReportEscaped(std::exception_ptr error) noexcept {
  rtl::AnsiString message;
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    message = e.what();  // the layer's and the programs' errors carry Windows-1251 text
  } catch (...) {
    message = "Неизвестная ошибка"_a;
  }
  try {
    if (Application) {
      Application->ShowException(message);
      return;
    }
  } catch (...) {
    // The error box itself failed; the message still goes to stderr below.
  }
  std::fprintf(stderr, "%s\n", rtl::ToUtf8(message).c_str());
}

void Dispatch(const std::function<void()>& handler) noexcept {
  try {
    handler();
  } catch (...) {
    ReportEscaped(std::current_exception());
  }
}

}  // namespace ui
