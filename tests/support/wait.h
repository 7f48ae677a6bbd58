// Waiting in tests: for a condition, never for a fixed time, so that a busy machine gives the
// verdict a quiet one does.
#pragma once

#include <chrono>
#include <functional>

namespace rtl::testing {

// Long enough that only a fault waits this long.
inline constexpr std::chrono::milliseconds kPatience = std::chrono::seconds(30);

// Asks holds() until it is true or the bound has passed; its last answer. For waits on another
// process, a thread or a file, where the test runs no event loop.
bool PollUntil(const std::function<bool()>& holds, std::chrono::milliseconds bound = kPatience);

}  // namespace rtl::testing

namespace ui::testing {

// Runs the event loop until holds() is true or the bound has passed; its last answer.
bool ProcessEventsUntil(const std::function<bool()>& holds,
                        std::chrono::milliseconds bound = rtl::testing::kPatience);
// Runs the event loop until what was due at the call has been handled: the events posted and
// the zero-time timers started before it, and the events those timers post. A later marker for
// "nothing more happens by itself"; false when the bound passes first.
bool ProcessEventsAlreadyDue(std::chrono::milliseconds bound = rtl::testing::kPatience);
// Runs the event loop until count has moved from zero and a round of what is then due leaves
// it at zero (a paint that asks for no further paint, say); it is set to zero at each round.
bool ProcessEventsUntilSettled(int& count,
                               std::chrono::milliseconds bound = rtl::testing::kPatience);

}  // namespace ui::testing
