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

// A pause after the system refused an accept (out of descriptors or memory), so that the
// pending connection does not keep the reader spinning.
constexpr std::chrono::milliseconds kAcceptPause{100};

}  // namespace

// A connection being read: its bytes so far and the moment it is given up.
struct TTcpServer::Connection {
  UniqueFd fd;
  rtl::AnsiString peer;
  rtl::AnsiString received;
  Clock::time_point deadline;
};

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
  workers_.reserve(kMaxWorkers);
  for (int i = 0; i < kMaxWorkers; ++i) workers_.emplace_back(&TTcpServer::WorkerLoop, this);
  reader_ = std::thread(&TTcpServer::ReadLoop, this);
  return true;
}

void TTcpServer::Close() {
  if (!Listening()) return;
  // One byte, never read: the pipe stays readable and wakes the reader's every wait.
  const char byte = 0;
  [[maybe_unused]] ssize_t woken = write(wake_write_.Get(), &byte, 1);
  // The reader ends first, so that every line it read is queued before the workers may end:
  // a worker ends only once the queue is empty.
  reader_.join();
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  work_ready_.notify_all();
  for (std::thread& worker : workers_) worker.join();
  workers_.clear();
  lines_.clear();
  listener_.Reset();
  wake_read_.Reset();
  wake_write_.Reset();
}

void TTcpServer::Deliver(Line line) {
  {
    std::lock_guard lock(mutex_);
    line.order = read_++;
    lines_.push_back(std::move(line));
  }
  work_ready_.notify_one();
}

void TTcpServer::ReadLoop() {
  // Room for the CR LF after a line of the longest length.
  const std::size_t capacity = MaxLineLength + 2;
  std::vector<Connection> open;
  std::optional<Clock::time_point> acceptPausedUntil;
  std::vector<pollfd> polled;
  for (;;) {
    const auto now = Clock::now();
    if (acceptPausedUntil && now >= *acceptPausedUntil) acceptPausedUntil.reset();
    const bool accepting = !acceptPausedUntil && open.size() < kMaxOpenConnections;

    // Waits for the wake pipe, the listener (while accepting) and every open connection, until
    // the nearest deadline.
    polled.assign({{wake_read_.Get(), POLLIN, 0}, {accepting ? listener_.Get() : -1, POLLIN, 0}});
    std::optional<Clock::time_point> until = acceptPausedUntil;
    for (const Connection& c : open) {
      polled.push_back({c.fd.Get(), POLLIN, 0});
      if (!until || c.deadline < *until) until = c.deadline;
    }
    int timeout = -1;
    if (until) {
      auto left = std::chrono::ceil<std::chrono::milliseconds>(*until - now).count();
      timeout = static_cast<int>(std::max<decltype(left)>(left, 0));
    }
    if (poll(polled.data(), polled.size(), timeout) < 0 && errno != EINTR) return;
    if (polled[0].revents != 0) return;  // closing: the open connections go with `open`

    // Reads what each ready connection has; a finished one is delivered or dropped.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < open.size(); ++i) {
      Connection& c = open[i];
      enum { kReading, kDone, kDropped } state = kReading;
      if (polled[i + 2].revents != 0) {
        char chunk[4096];
        std::size_t want = std::min(sizeof chunk, capacity - c.received.size());
        ssize_t n = recv(c.fd.Get(), chunk, want, 0);
        if (n < 0) {
          if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) state = kDropped;
        } else if (n == 0) {
          // The peer closed before a line end: what came is the line.
          state = c.received.size() > MaxLineLength ? kDropped : kDone;
        } else {
          // A CR at the end of the last read may begin the line end.
          const std::size_t searched = c.received.empty() ? 0 : c.received.size() - 1;
          c.received.append(chunk, static_cast<std::size_t>(n));
          const std::size_t end = c.received.find("\r\n", searched);
          if (end != rtl::AnsiString::npos) {
            c.received.resize(end);
            state = c.received.size() > MaxLineLength ? kDropped : kDone;
          } else if (c.received.size() >= capacity) {
            state = kDropped;  // too long
          }
        }
      }
      if (state == kReading && Clock::now() >= c.deadline) state = kDropped;  // too slow
      if (state == kReading) {
        if (kept != i) open[kept] = std::move(c);
        ++kept;
        continue;
      }
      shutdown(c.fd.Get(), SHUT_RDWR);
      if (state == kDone) Deliver({std::move(c.received), std::move(c.peer), 0});
    }
    open.resize(kept);

    if (accepting && polled[1].revents != 0) {
      while (open.size() < kMaxOpenConnections) {
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        int fd = accept4(listener_.Get(), reinterpret_cast<sockaddr*>(&peer), &length,
                         SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
          if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR && errno != ECONNABORTED)
            acceptPausedUntil = Clock::now() + kAcceptPause;
          break;
        }
        open.push_back(
            {UniqueFd(fd), DottedAddress(peer.sin_addr), {}, Clock::now() + ReadTimeout});
      }
    }
  }
}

void TTcpServer::WorkerLoop() {
  for (;;) {
    Line line;
    {
      std::unique_lock lock(mutex_);
      work_ready_.wait(lock, [this] { return closing_ || !lines_.empty(); });
      // Lines already read are still handed over when closing.
      if (lines_.empty()) return;
      line = std::move(lines_.front());
      lines_.pop_front();
    }
    if (!OnAccept) continue;
    try {
      OnAccept(line.text, line.peer, line.order);
    } catch (...) {
      // A handler's failure ends this line only; the listener goes on.
    }
  }
}

}  // namespace net
