// Every event handler of the windows runs through Dispatch: what a handler lets escape is shown
// in the default error box and goes no further, so no C++ exception ever crosses Qt's event
// loop. The layer calls it for every event it raises; window code never needs to.
#pragma once

#include <exception>
#include <functional>

namespace ui {

void Dispatch(const std::function<void()>& handler) noexcept;

// The default error box for an escaped exception (also used by Dispatch).
void ReportEscaped(std::exception_ptr error) noexcept;

// Runs handler when it is set.
template <class Handler, class... Args>
void Fire(const Handler& handler, Args&&... args) noexcept {
  if (handler) Dispatch([&] { handler(std::forward<Args>(args)...); });
}

}  // namespace ui
