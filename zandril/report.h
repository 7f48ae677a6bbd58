// The library's two error lines, each flushed at once so that a crash after a failure still
// leaves its back-trace on standard output:
//   at the failure:      "file:line:\t\tfunction: message"
//   at the failure exit: "file:line:\tfunction."
#pragma once

#include <cstdio>

namespace zandril {

inline void ReportFailure(const char* file, int line, const char* function, const char* message) {
  std::printf("%s:%i:\t\t%s: %s\n", file, line, function, message);
  std::fflush(stdout);
}

inline void ReportExit(const char* file, int line, const char* function) {
  std::printf("%s:%i:\t%s.\n", file, line, function);
  std::fflush(stdout);
}

}  // namespace zandril

// Message: the failed call ("malloc", "fopen", ...), a short description, or "" when a called
// library function already reported.
#define Z_FAIL(message) ::zandril::ReportFailure(__FILE_NAME__, __LINE__, __func__, message)
#define Z_EXIT() ::zandril::ReportExit(__FILE_NAME__, __LINE__, __func__)
