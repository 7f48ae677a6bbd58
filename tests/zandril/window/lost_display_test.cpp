// A display that goes away while a Zandril window is open: the loop ends, the process goes on,
// and a window asked for afterwards is refused with the library's error lines.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "support/error_lines.h"
#include "zandril.h"

namespace {

// An X server of the test's own, on a display number the server picks.
class OwnServer {
 public:
  OwnServer() {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten",
             "tcp", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    // The server writes the number once it listens; the pipe stays open while it runs, since a
    // server that lost a race for a number writes again.
    number_fd_ = fds[0];
    char number[16] = {};
    const ssize_t n = read(number_fd_, number, sizeof number - 1);
    if (n > 0) display_ = ":" + std::to_string(std::strtol(number, nullptr, 10));
  }
  ~OwnServer() { Stop(); }
  void Stop() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (number_fd_ >= 0) close(number_fd_);
    pid_ = 0;
    number_fd_ = -1;
  }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = 0;
  int number_fd_ = -1;
  std::string display_;
};

TEST(LostDisplay, EndsTheLoopAndRefusesNewWindows) {
  OwnServer server;
  ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
  setenv("DISPLAY", server.display().c_str(), 1);

  ctl_window_t* window = nullptr;
  ASSERT_NE(ctl_window(&window, u"lost", 200, 100), nullptr);
  ctl_window_show(window);
  ctl_window_update(window);
  ctl_do_events();

  server.Stop();
  ctl_main();  // returns: losing the display posts the quit message
  ctl_window_update(window);
  ctl_window_release(&window);

  ctl_window_t* another = nullptr;
  surface_t* s = nullptr;
  const std::string printed = PrintedBy([&] { s = ctl_window(&another, u"another", 200, 100); });
  EXPECT_EQ(s, nullptr);
  EXPECT_EQ(another, nullptr);
  EXPECT_EQ(printed,
            "window.cpp:N:\t\tctl_window_create: CreateWindowEx\n"
            "window.cpp:N:\tctl_window_create.\n"
            "window.cpp:N:\t\tctl_window: \n"
            "window.cpp:N:\tctl_window.\n");
}

}  // namespace
