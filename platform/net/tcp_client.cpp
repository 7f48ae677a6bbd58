#include "net/tcp_client.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

#include "net/address.h"
#include "net/unique_fd.h"

namespace net {
namespace {

using Clock = std::chrono::steady_clock;

// Waits until the socket is writable; false on time-out or error.
bool WaitWritable(int fd, Clock::time_point deadline) {
  for (;;) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd p{fd, POLLOUT, 0};
    int n = poll(&p, 1, static_cast<int>(left));
    if (n < 0 && errno == EINTR) continue;
    return n > 0 && (p.revents & POLLOUT) != 0;
  }
}

bool Connect(int fd, const sockaddr_in& to, std::chrono::milliseconds timeout) {
  if (connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0) return true;
  if (errno != EINPROGRESS && errno != EINTR) return false;
  if (!WaitWritable(fd, Clock::now() + timeout)) return false;
  int error = 0;
  socklen_t length = sizeof error;
  return getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

bool SendAll(int fd, std::string_view bytes, std::chrono::milliseconds timeout) {
  while (!bytes.empty()) {
    ssize_t sent = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(sent));
    } else if (sent < 0 && errno == EINTR) {
      continue;
    } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!WaitWritable(fd, Clock::now() + timeout)) return false;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

bool TTcpClient::SendLine(std::string_view line) const {
  if (RemoteHost.empty()) return false;
  std::optional<std::uint16_t> port = ParsePort(RemotePort);
  if (!port) return false;
  std::optional<in_addr> address = ResolveIPv4(RemoteHost);
  if (!address) return false;

  UniqueFd socket_fd(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!socket_fd.Valid()) return false;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(*port);
  to.sin_addr = *address;

  bool sent = false;
  if (Connect(socket_fd.Get(), to, Timeout)) {
    rtl::AnsiString message(line);
    message += "\r\n";
    sent = SendAll(socket_fd.Get(), message, Timeout);
  }
  shutdown(socket_fd.Get(), SHUT_RDWR);
  return sent;
}

}  // namespace net
