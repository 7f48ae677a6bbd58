// A helper program run as a child of a test, its standard input and output piped to the test:
// it says on its output what it holds, then waits for lines on its input or for its end.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace rtl::testing {

class ChildProcess {
 public:
  // Starts the program and takes what it says first (one read of at most 4096 bytes); throws
  // std::runtime_error if it cannot be started or says nothing.
  explicit ChildProcess(const char* program);
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  // Closes its input, which ends it, and waits for it.
  ~ChildProcess();

  // What it said first, without the line end.
  const std::string& Said() const { return said_; }
  void Say(std::string_view line);
  void Signal(int signal);
  // Waits for its end and gives its wait status.
  int Wait();

 private:
  void End();

  pid_t pid_ = 0;
  int stdin_ = -1;
  std::string said_;
};

}  // namespace rtl::testing
