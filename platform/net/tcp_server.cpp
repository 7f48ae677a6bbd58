#include "net/tcp_server.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "net/address.h"

namespace net {
namespace {

using Clock = std::chrono::steady_clock;

enum class Wait { kReady, kTimeout, kClosing };

// Waits for fd to become readable, the wake pipe to signal Close, or the deadline.
Wait WaitReadable(int fd, int wake, std::optional<Clock::time_point> deadline) {
  for (;;) {
    int timeout = -1;
    if (deadline) {
      auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
      if (left <= 0) return Wait::kTimeout;
      timeout = static_cast<int>(left);
    }
    pollfd p[2] = {{wake, POLLIN, 0}, {fd, POLLIN, 0}};
    int n = poll(p, fd >= 0 ? 2 : 1, timeout);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Wait::kClosing;
    if (p[0].revents != 0) return Wait::kClosing;
    return n == 0 ? Wait::kTimeout : Wait::kReady;
  }
}

// One line up to LF (a CR before it dropped) or the end of the stream; nothing when the peer
// sends more than maxLength bytes before its line end, is too slow, fails, or Close begins.
std::optional<rtl::AnsiString> ReadLine(int fd, int wake, std::size_t maxLength,
                                        std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  const std::size_t capacity = maxLength + 2;  // room for the CR LF after a full-length line
  rtl::AnsiString received;
  for (;;) {
    if (WaitReadable(fd, wake, deadline) != Wait::kReady) return std::nullopt;
    char chunk[4096];
    std::size_t want = std::min(sizeof chunk, capacity - received.size());
    ssize_t n = recv(fd, chunk, want, 0);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
      return std::nullopt;
    }
    if (n == 0) {
      if (received.size() > maxLength) return std::nullopt;
      return received;
    }
    std::size_t searched = received.size();
    received.append(chunk, static_cast<std::size_t>(n));
    std::size_t end = received.find('\n', searched);
    if (end != rtl::AnsiString::npos) {
      received.resize(end > 0 && received[end - 1] == '\r' ? end - 1 : end);
      if (received.size() > maxLength) return std::nullopt;
      return received;
    }
    if (received.size() >= capacity) return std::nullopt;
  }
}

}  // namespace

TTcpServer::~TTcpServer() { Close(); }

bool TTcpServer::Open() {
  if (Listening()) return true;
  std::optional<std::uint16_t> port = ParsePort(LocalPort);
  if (!port) return false;
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = htons(*port);
  local.sin_addr.s_addr = htonl(INADDR_ANY);
  if (!LocalHost.empty()) {
    std::optional<in_addr> address = ResolveIPv4(LocalHost);
    if (!address) return false;
    local.sin_addr = *address;
  }

  UniqueFd listener(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!listener.Valid()) return false;
  int on = 1;
  if (setsockopt(listener.Get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0) return false;
  if (bind(listener.Get(), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0)
    return false;
  if (listen(listener.Get(), kBacklog) != 0) return false;
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC | O_NONBLOCK) != 0) return false;

  wake_read_.Reset(pipe_fds[0]);
  wake_write_.Reset(pipe_fds[1]);
  listener_ = std::move(listener);
  closing_ = false;
  free_workers_ = kMaxWorkers;
  workers_.reserve(kMaxWorkers);
  for (int i = 0; i < kMaxWorkers; ++i) workers_.emplace_back(&TTcpServer::WorkerLoop, this);
  acceptor_ = std::thread(&TTcpServer::AcceptLoop, this);
  return true;
}

void TTcpServer::Close() {
  if (!Listening()) return;
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  // One byte, never read: the pipe stays readable and wakes every wait of the threads.
  const char byte = 0;
  [[maybe_unused]] ssize_t woken = write(wake_write_.Get(), &byte, 1);
  work_ready_.notify_all();
  worker_free_.notify_all();
  acceptor_.join();
  for (std::thread& worker : workers_) worker.join();
  workers_.clear();
  queue_.clear();
  listener_.Reset();
  wake_read_.Reset();
  wake_write_.Reset();
}

void TTcpServer::AcceptLoop() {
  for (;;) {
    {
      // Accept only for a free worker, so the rest wait in the listen queue.
      std::unique_lock lock(mutex_);
      worker_free_.wait(lock, [this] { return closing_ || free_workers_ > 0; });
      if (closing_) return;
    }
    if (WaitReadable(listener_.Get(), wake_read_.Get(), std::nullopt) == Wait::kClosing) return;
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    int fd = accept4(listener_.Get(), reinterpret_cast<sockaddr*>(&peer), &length,
                     SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR || errno == ECONNABORTED)
        continue;
      // Out of descriptors or memory: pause instead of spinning on the pending connection.
      if (WaitReadable(-1, wake_read_.Get(), Clock::now() + std::chrono::milliseconds(100)) ==
          Wait::kClosing)
        return;
      continue;
    }
    {
      std::lock_guard lock(mutex_);
      queue_.push_back({UniqueFd(fd), DottedAddress(peer.sin_addr)});
      --free_workers_;
    }
    work_ready_.notify_one();
  }
}

void TTcpServer::WorkerLoop() {
  for (;;) {
    Connection connection;
    {
      std::unique_lock lock(mutex_);
      work_ready_.wait(lock, [this] { return closing_ || !queue_.empty(); });
      if (closing_) return;
      connection = std::move(queue_.front());
      queue_.pop_front();
    }
    Serve(connection);
    {
      std::lock_guard lock(mutex_);
      ++free_workers_;
    }
    worker_free_.notify_one();
  }
}

void TTcpServer::Serve(Connection& connection) {
  std::optional<rtl::AnsiString> line =
      ReadLine(connection.fd.Get(), wake_read_.Get(), MaxLineLength, ReadTimeout);
  if (line && OnAccept) {
    try {
      OnAccept(*line, connection.peer);
    } catch (...) {
      // A handler's failure ends this connection only; the listener goes on.
    }
  }
  shutdown(connection.fd.Get(), SHUT_RDWR);
}

}  // namespace net
