// The error classes of the runtime layer. Every one derives from rtl::Exception and carries a
// Windows-1251 message, which the default error box shows.
#pragma once

#include <exception>
#include <utility>

#include "rtl/text.h"

namespace rtl {

class Exception : public std::exception {
 public:
  explicit Exception(AnsiString message) : message_(std::move(message)) {}
  const AnsiString& Message() const noexcept { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  AnsiString message_;
};

// A text that is not a number of the expected form.
class EConvertError : public Exception {
  using Exception::Exception;
};
// An integer division by zero, raised instead of the undefined behaviour of the language.
class EDivByZero : public Exception {
  using Exception::Exception;
};
// A list index outside 0 .. Count() - 1.
class EListError : public Exception {
  using Exception::Exception;
};
// A stream that gave fewer bytes than asked for, or took fewer than given.
class EReadError : public Exception {
  using Exception::Exception;
};
class EWriteError : public Exception {
  using Exception::Exception;
};
// A file that cannot be opened or created.
class EFOpenError : public Exception {
  using Exception::Exception;
};

// Runs f and drops whatever it throws, as the handlers do whose errors end their steps
// silently. Returns whether f ran to its end.
template <class F>
bool DropErrors(F&& f) noexcept {
  try {
    std::forward<F>(f)();
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace rtl
