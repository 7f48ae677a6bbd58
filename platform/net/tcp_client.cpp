#include "net/tcp_client.h"

#include <sys/socket.h>

#include <cerrno>

#include "net/address.h"
#include "net/connect.h"

namespace net {
namespace {

bool SendAll(int fd, std::string_view bytes, std::chrono::milliseconds timeout) {
  while (!bytes.empty()) {
    ssize_t sent = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(sent));
    } else if (sent < 0 && errno == EINTR) {
      continue;
    } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!WaitWritable(fd, std::chrono::steady_clock::now() + timeout)) return false;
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

  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(*port);
  to.sin_addr = *address;

  UniqueFd socket_fd = ConnectWithin(to, Timeout);
  if (!socket_fd.Valid()) return false;
  rtl::AnsiString message(line);
  message += "\r\n";
  bool sent = SendAll(socket_fd.Get(), message, Timeout);
  shutdown(socket_fd.Get(), SHUT_RDWR);
  return sent;
}

}  // namespace net
