#include "support/loopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <stdexcept>

#include "support/wait.h"

namespace net::testing {
namespace {

// poll reads its time-out as milliseconds, so this count is passed to it as such.
constexpr int kWaitMs = int(rtl::testing::kPatience.count());

sockaddr_in Loopback(std::uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

bool Readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, kWaitMs) > 0;
}

}  // namespace

UniqueFd BindLoopback(std::uint16_t& port, int backlog) {
  UniqueFd fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  // Port 0 lets the system choose; getsockname then reads back the port it gave.
  sockaddr_in a = Loopback(0);
  if (!fd.Valid() || bind(fd.Get(), reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
    throw std::runtime_error("bind on loopback failed");
  if (backlog >= 0 && listen(fd.Get(), backlog) != 0) throw std::runtime_error("listen failed");
  socklen_t length = sizeof a;
  getsockname(fd.Get(), reinterpret_cast<sockaddr*>(&a), &length);
  port = ntohs(a.sin_port);
  return fd;
}

std::uint16_t FreeLoopbackPort() {
  std::uint16_t port = 0;
  // A backlog of -1 skips listen, and the returned socket is dropped at once, which frees the port
  // again.
  BindLoopback(port, -1);
  return port;
}

std::string PortText(std::uint16_t port) { return std::to_string(port); }

UniqueFd AcceptOne(int listener) {
  // Without a pending connection accept would block; on time-out an invalid descriptor is given.
  if (!Readable(listener)) return UniqueFd();
  return UniqueFd(accept4(listener, nullptr, nullptr, SOCK_CLOEXEC));
}

std::string ReadToEnd(int fd) {
  std::string all;
  char chunk[4096];
  while (Readable(fd)) {
    ssize_t n = recv(fd, chunk, sizeof chunk, 0);
    // End of stream (0) and errors both stop the loop, as does silence for the whole wait; what
    // came so far is returned.
    if (n <= 0) break;
    all.append(chunk, static_cast<std::size_t>(n));
  }
  return all;
}

bool PeerCloses(int fd) {
  char chunk[4096];
  while (Readable(fd)) {
    ssize_t n = recv(fd, chunk, sizeof chunk, 0);
    // Data is read and dropped; end of stream or an error such as a reset counts as closing, and
    // silence for the whole wait gives false.
    if (n <= 0) return true;
  }
  return false;
}

UniqueFd ConnectLoopback(std::uint16_t port) {
  UniqueFd fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in a = Loopback(port);
  if (!fd.Valid() || connect(fd.Get(), reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
    throw std::runtime_error("connect on loopback failed");
  return fd;
}

void SendRaw(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error instead of SIGPIPE; the loop
    // resends what a partial send left.
    ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) throw std::runtime_error("send on loopback failed");
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace net::testing
