/*
 * Starts a non-blocking TCP connect, polls for writability against a deadline, then reads the
 * socket's pending error to learn whether the connect worked.
 */
#include "net/connect.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

namespace net {

bool WaitWritable(int fd, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    // Recomputed on each pass, so retries after EINTR do not extend the deadline; rounded up, so
    // 0.3 ms left still polls for 1 ms.
    auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
            .count();
    if (left <= 0) return false;
    pollfd p{fd, POLLOUT, 0};
    int n = poll(&p, 1, static_cast<int>(left));
    if (n < 0 && errno == EINTR) continue;
    return n > 0 && (p.revents & POLLOUT) != 0;
  }
}

UniqueFd ConnectWithin(const sockaddr_in& to, std::chrono::milliseconds timeout) {
  UniqueFd fd(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!fd.Valid()) return fd;
  if (connect(fd.Get(), reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0) return fd;
  if (errno != EINPROGRESS && errno != EINTR) return UniqueFd();
  if (!WaitWritable(fd.Get(), std::chrono::steady_clock::now() + timeout)) return UniqueFd();
  // Writability also marks a failed connect; SO_ERROR tells the two apart.
  int error = 0;
  socklen_t length = sizeof error;
  if (getsockopt(fd.Get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
    return UniqueFd();
  return fd;
}

}  // namespace net
