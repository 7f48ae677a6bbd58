/*
 * Starts a helper program with its standard input and output on two pipes, reads its first message
 * once and keeps only the write end of its input. End closes that end and then reaps the child,
 * while Wait reaps it as it stands.
 */
#include "support/child_process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

extern char** environ;

namespace rtl::testing {

ChildProcess::ChildProcess(const char* program) {
  int out[2], in[2];
  if (::pipe(out) != 0) throw std::runtime_error("pipe");
  // The first pipe is closed before throwing, because the destructor does not run when a
  // constructor throws.
  if (::pipe(in) != 0) {
    ::close(out[0]);
    ::close(out[1]);
    throw std::runtime_error("pipe");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  // The child drops the parent's ends, so its input sees end of file as soon as the parent closes
  // in[1].
  posix_spawn_file_actions_addclose(&actions, in[1]);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::string name = program;
  char* argv[] = {name.data(), nullptr};
  const int spawned = ::posix_spawn(&pid_, program, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  stdin_ = in[1];
  // With a failed spawn pid_ stays 0, so End waits on nothing.
  if (spawned != 0) pid_ = 0;
  char said[4096];
  // A single read: a first message split across writes is taken only as far as the first write.
  const ssize_t n = spawned == 0 ? ::read(out[0], said, sizeof said) : -1;
  ::close(out[0]);
  if (n <= 0) {
    End();
    throw std::runtime_error(std::string(program) + " did not start");
  }
  said_.assign(said, static_cast<std::size_t>(n));
  if (said_.back() == '\n') said_.pop_back();
}

ChildProcess::~ChildProcess() { End(); }

void ChildProcess::End() {
  if (stdin_ >= 0) ::close(stdin_);
  stdin_ = -1;
  if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  pid_ = 0;
}

void ChildProcess::Say(std::string_view line) {
  const std::string text = std::string(line) + "\n";
  if (::write(stdin_, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
    throw std::runtime_error("write");
}

void ChildProcess::Signal(int signal) { ::kill(pid_, signal); }

int ChildProcess::Wait() {
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = 0;
  return status;
}

}  // namespace rtl::testing
