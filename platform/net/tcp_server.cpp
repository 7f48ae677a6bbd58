#include "net/tcp_server.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <iterator>
#include <list>
#include <optional>

#include "net/address.h"

namespace net {

namespace {

using Clock = std::chrono::steady_clock;

// A pause after the system refused an accept (out of descriptors or memory), so that the
// pending connection does not keep the reader spinning.
constexpr std::chrono::milliseconds kAcceptPause{100};
// Asks for the deepest listen queue: the system cuts it to its own limit (net.core.somaxconn).
constexpr int kDeepestBacklog = 65535;
// Descriptors left to the rest of the program (files, the display, pipes) when peers hold the
// others.
constexpr rlim_t kFilesForTheProgram = 128;
constexpr int kEventsPerWait = 64;

// Marks of the two descriptors in the poll set that are not connections.
constexpr std::uint64_t kWakeMark = 0;
constexpr std::uint64_t kListenerMark = 1;

void RaiseOpenFileLimit() {
  static std::once_flag raised;
  std::call_once(raised, [] {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  });
}

// How many peers may be read at once: as many as the process may open files, less a reserve.
std::size_t MostOpenConnections() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 1 << 16;
  return limit.rlim_cur > 2 * kFilesForTheProgram
             ? std::size_t(limit.rlim_cur - kFilesForTheProgram)
             : std::size_t(limit.rlim_cur / 2);
}

}  // namespace

// A connection being read: its bytes so far and the moment it is given up, on the clock that
// runs while the listener reads (see ReadLoop).
struct TTcpServer::Connection {
  UniqueFd fd;
  rtl::AnsiString peer;
  rtl::AnsiString received;
  Clock::time_point deadline;
  std::list<Connection>::iterator self;
};

TTcpServer::~TTcpServer() { Close(); }

bool TTcpServer::Open() {
  if (Listening()) return true;
  RaiseOpenFileLimit();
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
  if (listen(listener.Get(), kDeepestBacklog) != 0) return false;
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  UniqueFd wake_read(pipe_fds[0]), wake_write(pipe_fds[1]);
  UniqueFd room(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  if (!room.Valid()) return false;

  wake_read_ = std::move(wake_read);
  wake_write_ = std::move(wake_write);
  {
    std::lock_guard lock(mutex_);
    room_ = std::move(room);
    waitingBound_ = std::max<std::size_t>(MaxWaitingLines, 1);
  }
  listener_ = std::move(listener);
  reader_ = std::thread(&TTcpServer::ReadLoop, this);
  return true;
}

void TTcpServer::Close() {
  if (!Listening()) return;
  // One byte, never read: the pipe stays readable and wakes the reader's every wait.
  const char byte = 0;
  [[maybe_unused]] ssize_t woken = write(wake_write_.Get(), &byte, 1);
  reader_.join();
  listener_.Reset();
  wake_read_.Reset();
  wake_write_.Reset();
  std::lock_guard lock(mutex_);
  room_.Reset();
}

std::vector<TTcpServer::Line> TTcpServer::TakeLines(std::size_t max, bool* more) {
  std::vector<Line> taken;
  std::lock_guard lock(mutex_);
  const bool wasFull = lines_.size() >= waitingBound_;
  const std::size_t count = std::min(max, lines_.size());
  taken.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    taken.push_back(std::move(lines_.front()));
    lines_.pop_front();
  }
  if (more) *more = !lines_.empty();
  if (wasFull && count > 0 && room_.Valid()) {
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t told = write(room_.Get(), &one, sizeof one);
  }
  return taken;
}

void TTcpServer::Deliver(Line line) {
  bool first = false;
  {
    std::lock_guard lock(mutex_);
    lines_.push_back(std::move(line));
    first = lines_.size() == 1;
  }
  if (first && OnLinesWaiting) {
    try {
      OnLinesWaiting();
    } catch (...) {
      // The receiver's failure loses no line: it is taken with the next.
    }
  }
}

std::size_t TTcpServer::Room() {
  std::lock_guard lock(mutex_);
  return lines_.size() < waitingBound_ ? waitingBound_ - lines_.size() : 0;
}

void TTcpServer::ReadLoop() {
  // Room for the CR LF after a line of the longest length.
  const std::size_t capacity = MaxLineLength + 2;
  const std::size_t mostOpen = MostOpenConnections();
  // The connections being read and the two descriptors that wake the reader.
  UniqueFd poller(epoll_create1(EPOLL_CLOEXEC));
  if (!poller.Valid()) return;
  auto watch = [&](int op, int fd, std::uint32_t events, std::uint64_t mark) {
    epoll_event event{};
    event.events = events;
    event.data.u64 = mark;
    return epoll_ctl(poller.Get(), op, fd, &event) == 0;
  };
  if (!watch(EPOLL_CTL_ADD, wake_read_.Get(), EPOLLIN, kWakeMark) ||
      !watch(EPOLL_CTL_ADD, listener_.Get(), EPOLLIN, kListenerMark))
    return;

  // Deadlines run on the time the listener reads: while the queue is full it stops, so that a
  // peer is not dropped for the time its line waits for the receiver.
  Clock::duration paused{};
  std::optional<Clock::time_point> fullSince;
  auto readingNow = [&] { return fullSince.value_or(Clock::now()) - paused; };
  std::list<Connection> open;  // in the order accepted, so their deadlines are in order too
  bool accepting = true;
  Clock::time_point acceptPausedUntil{};  // accepting waits until then after a refusal

  // Reads what the connection has; a finished one is delivered or dropped, and closed.
  auto serve = [&](Connection& c) {
    enum { kReading, kDone, kDropped } state = kReading;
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
    if (state == kReading) return;
    if (state == kDone) Deliver({std::move(c.received), std::move(c.peer)});
    open.erase(c.self);  // closing the descriptor takes it out of the poll set
  };

  // Accepts the pending connections, also while the queue is full, so that they wait with their
  // bytes in the system's buffers rather than in an overflowing listen queue. They are read as
  // they become readable, so in the order their bytes came.
  auto acceptAll = [&] {
    while (open.size() < mostOpen) {
      sockaddr_in peer{};
      socklen_t length = sizeof peer;
      int fd = accept4(listener_.Get(), reinterpret_cast<sockaddr*>(&peer), &length,
                       SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) {
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR && errno != ECONNABORTED)
          acceptPausedUntil = Clock::now() + kAcceptPause;
        return;
      }
      Connection& c = open.emplace_back();
      c.fd.Reset(fd);
      c.peer = DottedAddress(peer.sin_addr);
      c.deadline = readingNow() + ReadTimeout;
      c.self = std::prev(open.end());
      if (!watch(EPOLL_CTL_ADD, fd, EPOLLIN, reinterpret_cast<std::uintptr_t>(&c)))
        open.erase(c.self);
    }
  };

  epoll_event events[kEventsPerWait];
  for (;;) {
    const auto now = Clock::now();
    const std::size_t room = Room();
    const bool full = room == 0;
    if (full && !fullSince) fullSince = now;
    if (!full && fullSince) {
      paused += now - *fullSince;
      fullSince.reset();
    }
    while (!open.empty() && readingNow() >= open.front().deadline) open.pop_front();  // too slow
    const bool acceptPaused = now < acceptPausedUntil;
    const bool acceptNow = !acceptPaused && open.size() < mostOpen;

    if (full) {
      // Only the listener, a take that makes room and Close are waited for.
      pollfd waits[] = {{wake_read_.Get(), POLLIN, 0},
                        {room_.Get(), POLLIN, 0},
                        {acceptNow ? listener_.Get() : -1, POLLIN, 0}};
      int timeout = -1;
      if (acceptPaused)
        timeout =
            int(std::chrono::ceil<std::chrono::milliseconds>(acceptPausedUntil - now).count());
      if (poll(waits, 3, timeout) < 0 && errno != EINTR) return;
      if (waits[0].revents != 0) return;  // closing: the open connections go with `open`
      if (waits[1].revents != 0) {
        std::uint64_t count = 0;
        [[maybe_unused]] ssize_t got = read(waits[1].fd, &count, sizeof count);
      }
      if (waits[2].revents != 0) acceptAll();
      continue;
    }

    if (acceptNow != accepting) {
      const std::uint32_t listened = acceptNow ? std::uint32_t{EPOLLIN} : 0;
      if (!watch(EPOLL_CTL_MOD, listener_.Get(), listened, kListenerMark)) return;
      accepting = acceptNow;
    }
    std::optional<Clock::duration> wait;
    if (!open.empty()) wait = open.front().deadline - readingNow();
    if (acceptPaused && (!wait || acceptPausedUntil - now < *wait)) wait = acceptPausedUntil - now;
    int timeout = -1;
    if (wait) {
      auto left = std::chrono::ceil<std::chrono::milliseconds>(*wait).count();
      timeout = static_cast<int>(std::max<decltype(left)>(left, 0));
    }
    // No more events than lines the queue has room for, so that every event is served: one
    // left for later would go behind the connections that became readable after it.
    const int most = int(std::min<std::size_t>(room, kEventsPerWait));
    const int ready = epoll_wait(poller.Get(), events, most, timeout);
    if (ready < 0 && errno != EINTR) return;
    for (int i = 0; i < ready; ++i) {
      const std::uint64_t mark = events[i].data.u64;
      if (mark == kWakeMark) return;  // closing: the open connections go with `open`
      if (mark == kListenerMark)
        acceptAll();
      else
        serve(*reinterpret_cast<Connection*>(std::uintptr_t(mark)));
    }
  }
}

}  // namespace net
