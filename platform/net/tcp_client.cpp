/*
 * Sends one line per connection. SendLine parses the port, then resolves and connects within one
 * shared deadline, and SendAll writes the line with CR LF, waiting for send room whenever the
 * socket is full.
 */
#include "net/tcp_client.h"

#include <sys/socket.h>

#include <cerrno>

#include "net/address.h"
#include "net/connect.h"

namespace net {
namespace {

using Clock = std::chrono::steady_clock;

bool SendAll(int fd, std::string_view bytes, std::chrono::milliseconds timeout) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE; a partial send
    // advances the view and loops.
    ssize_t sent = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(sent));
    } else if (sent < 0 && errno == EINTR) {
      continue;
    } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // Each wait gets the whole Timeout afresh, not what is left of it.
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
  // The name lookup and the connect share one bound.
  const Clock::time_point deadline = Clock::now() + Timeout;
  std::optional<in_addr> address = ResolveIPv4(RemoteHost, Timeout);
  if (!address) return false;

  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(*port);
  to.sin_addr = *address;

  // What the lookup used is taken off: with a 1500 ms Timeout and a 400 ms lookup, the connect
  // gets 1100 ms.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
  if (left.count() <= 0) return false;
  UniqueFd socket_fd = ConnectWithin(to, left);
  if (!socket_fd.Valid()) return false;
  rtl::AnsiString message(line);
  message += "\r\n";
  bool sent = SendAll(socket_fd.Get(), message, Timeout);
  shutdown(socket_fd.Get(), SHUT_RDWR);
  return sent;
}

}  // namespace net
