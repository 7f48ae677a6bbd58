// The process as a whole: one running copy, ending at once with the shut-down steps, and
// handing links to the desktop.
#pragma once

#include <functional>
#include <string_view>

#include "rtl/text.h"

namespace rtl {

// Claims the name for this process until it ends (a lock on a per-user file named by a hash
// of the name; the kernel releases it even after a crash). False when another process, or an
// earlier claim of this one, holds it. The lock lives in the first private folder of the
// user's that takes it: $XDG_RUNTIME_DIR, "/tmp/quivora-<uid>" (whatever $TMPDIR says),
// "quivora" under the user's cache folder. When none does, the claim succeeds, so that the
// program still runs, and says so on standard error.
bool ClaimSingleInstance(std::string_view name);

// Steps that must run however the process ends at once: by HaltNow or by SIGTERM, SIGINT or
// SIGHUP. They run once each, the last added first; what they throw is dropped.
void AddShutdownHook(std::function<void()> hook);
// Runs the shut-down hooks and ends the process with code, running nothing else.
[[noreturn]] void HaltNow(int code);

// Opens a link or a "mailto:" address with the desktop's handler (xdg-open, started directly
// with the address as its one argument). False when it cannot be started or the address is
// empty or would read as an option.
bool OpenWithDesktop(const AnsiString& address);

}  // namespace rtl
