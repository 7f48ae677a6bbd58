/*
 * Runs smtp_server.py under python3 with a pipe as its standard output and reads the first line,
 * "port N", to learn the port, then closes the pipe. The server stores each message it receives in
 * a numbered subfolder of the private temporary folder, and Messages reads those subfolders back
 * from 1 upwards. The destructor stops the server with SIGTERM and waits for it to exit.
 */
#include "support/smtp_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "support/source_path.h"
#include "support/wait.h"

extern char** environ;

namespace mail::testing {
namespace {

// The patience is used in milliseconds as the poll timeout for each wait on the pipe.
constexpr int kStartWaitMs = int(rtl::testing::kPatience.count());

// The first line the server prints, "port N".
std::uint16_t ReadPort(int fd) {
  std::string line;
  while (line.find('\n') == std::string::npos) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, kStartWaitMs) <= 0) throw std::runtime_error("SMTP server did not start");
    char chunk[256];
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n <= 0) throw std::runtime_error("SMTP server ended at start");
    line.append(chunk, static_cast<std::size_t>(n));
  }
  if (line.rfind("port ", 0) != 0) throw std::runtime_error("SMTP server said " + line);
  return static_cast<std::uint16_t>(std::stoi(line.substr(5)));
}

}  // namespace

SmtpServer::SmtpServer(Account account, bool starttls) {
  int out[2];
  // Both ends are close-on-exec, and the dup2 in the spawn actions gives the child a stdout that
  // stays open across exec.
  if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  std::vector<std::string> args = {"/usr/bin/python3",
                                   support::SourcePath("tests/support/smtp_server.py"),
                                   "--out",
                                   folder_.Path(),
                                   "--user",
                                   account.user,
                                   "--password",
                                   account.password};
  if (starttls) args.push_back("--starttls");
  std::vector<char*> argv;
  // argv points into args, so args must outlive posix_spawn.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  int spawned = posix_spawn(&pid_, "/usr/bin/python3", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent closes the write end, so a server that exits makes read return 0 instead of
  // blocking.
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    throw std::runtime_error("/usr/bin/python3 could not be started");
  }
  try {
    port_ = ReadPort(out[0]);
  } catch (...) {
    close(out[0]);
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    throw;
  }
  close(out[0]);
}

SmtpServer::~SmtpServer() {
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

std::string SmtpServer::CaFile() const { return folder_.Path() + "/cert.pem"; }

// Subfolders are numbered from 1, and reading stops at the first missing number. A message without
// an attachment file keeps an empty attachment.
std::vector<SmtpServer::Received> SmtpServer::Messages() const {
  std::vector<Received> messages;
  for (int n = 1;; ++n) {
    const std::string folder = folder_.Path() + "/" + std::to_string(n);
    if (!rtl::DirectoryExists(folder)) break;
    Received r;
    r.summary = rtl::ReadWholeFile(folder + "/summary");
    if (rtl::FileExists(folder + "/attachment"))
      r.attachment = rtl::ReadWholeFile(folder + "/attachment");
    messages.push_back(r);
  }
  return messages;
}

}  // namespace mail::testing
