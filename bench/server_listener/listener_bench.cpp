// Connections per second of the testing server's listener, its lines taken as the window
// takes them, against a minimal epoll line server (one thread: accept, read to the line end,
// close), both on loopback, with the same clients: 20 threads, each message on a connection of
// its own, as the shells send them. The two run in 13 pairs, one right after the other; the
// median of the pairs' ratios is printed after the runs. The goal is at least 0.65 of the
// minimal server's rate, with every line received.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "net/tcp_client.h"
#include "net/tcp_server.h"
#include "ratios.h"

namespace {

constexpr int kClients = 20;
constexpr int kLinesPerClient = 25;
constexpr int kLinesPerBatch = kClients * kLinesPerClient;

// Counts received lines and wakes the waiting benchmark.
class Tally {
 public:
  void Add() {
    std::lock_guard lock(mutex_);
    ++count_;
    changed_.notify_all();
  }
  // False when the lines did not all come within the patience.
  bool WaitFor(long count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(30), [&] { return count_ >= count; });
  }
  long Count() {
    std::lock_guard lock(mutex_);
    return count_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  long count_ = 0;
};

// The reference: a loopback listener and its connections in one epoll set, served by one
// thread, nothing more.
class MinimalEpollServer {
 public:
  explicit MinimalEpollServer(Tally& tally) : tally_(tally) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    int on = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&local), sizeof local);
    listen(listener_, SOMAXCONN);
    socklen_t length = sizeof local;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&local), &length);
    port_ = ntohs(local.sin_port);
    epoll_ = epoll_create1(EPOLL_CLOEXEC);
    epoll_event event{EPOLLIN, {}};
    event.data.fd = listener_;
    epoll_ctl(epoll_, EPOLL_CTL_ADD, listener_, &event);
    thread_ = std::thread([this] { Serve(); });
  }
  ~MinimalEpollServer() {
    stop_ = true;
    thread_.join();
    for (auto& [fd, line] : lines_) close(fd);
    close(epoll_);
    close(listener_);
  }
  std::string Port() const { return std::to_string(port_); }

 private:
  void Serve() {
    epoll_event events[64];
    while (!stop_) {
      const int ready = epoll_wait(epoll_, events, 64, 50);
      for (int i = 0; i < ready; ++i) {
        const int fd = events[i].data.fd;
        if (fd == listener_) {
          for (int peer;
               (peer = accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)) >= 0;) {
            epoll_event event{EPOLLIN, {}};
            event.data.fd = peer;
            epoll_ctl(epoll_, EPOLL_CTL_ADD, peer, &event);
            lines_[peer];
          }
          continue;
        }
        char buffer[4096];
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EAGAIN) continue;
        std::string& line = lines_[fd];
        if (n > 0) line.append(buffer, std::size_t(n));
        if (n > 0 && line.find('\n') == std::string::npos) continue;
        lines_.erase(fd);
        close(fd);
        tally_.Add();
      }
    }
  }

  Tally& tally_;
  int listener_ = -1;
  int epoll_ = -1;
  std::uint16_t port_ = 0;
  std::unordered_map<int, std::string> lines_;  // the bytes so far of each connection
  std::atomic<bool> stop_ = false;
  std::thread thread_;
};

// A port that was free a moment ago.
std::uint16_t FreeLoopbackPort() {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
  socklen_t length = sizeof local;
  getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length);
  close(fd);
  return ntohs(local.sin_port);
}

// One batch: every client sends its lines, then the received count must reach the batch.
bool SendBatch(const std::string& port, Tally& tally, long& expected) {
  std::vector<std::thread> clients;
  std::atomic<int> failed = 0;
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&, c] {
      net::TTcpClient client;
      client.RemoteHost = "127.0.0.1";
      client.RemotePort = port;
      for (int i = 0; i < kLinesPerClient; ++i)
        if (!client.SendLine("17915client" + std::to_string(c) + "_" + std::to_string(i))) ++failed;
    });
  }
  for (auto& t : clients) t.join();
  expected += kLinesPerBatch;
  return failed == 0 && tally.WaitFor(expected);
}

void Report(benchmark::State& state, bool lost) {
  state.SetItemsProcessed(state.iterations() * kLinesPerBatch);
  if (lost) state.SkipWithError("lines were lost");
}

void BM_ServerListener(benchmark::State& state) {
  Tally tally;
  net::TTcpServer server;
  server.LocalHost = "127.0.0.1";
  // A receiver as the server's window: told on the listener's thread, it takes the lines on a
  // thread of its own until a take leaves none.
  std::mutex mutex;
  std::condition_variable told;
  bool waiting = false, done = false;
  server.OnLinesWaiting = [&] {
    std::lock_guard lock(mutex);
    waiting = true;
    told.notify_one();
  };
  std::thread receiver([&] {
    constexpr std::size_t kPerTake = 64;
    std::vector<std::string> window;  // the lines as the window would keep them
    std::unique_lock lock(mutex);
    for (;;) {
      told.wait(lock, [&] { return waiting || done; });
      if (done) return;
      waiting = false;
      lock.unlock();
      for (bool more = true; more;) {
        for (net::TTcpServer::Line& line : server.TakeLines(kPerTake, &more)) {
          window.push_back(std::move(line.text));
          tally.Add();
        }
      }
      lock.lock();
    }
  });
  for (int attempt = 0; attempt < 5 && !server.Listening(); ++attempt) {
    server.LocalPort = std::to_string(FreeLoopbackPort());
    server.Open();
  }
  long expected = 0;
  bool lost = false;
  if (server.Listening()) {
    for (auto _ : state) lost |= !SendBatch(server.LocalPort, tally, expected);
    Report(state, lost);
  } else {
    state.SkipWithError("no port");
  }
  server.Close();
  {
    std::lock_guard lock(mutex);
    done = true;
  }
  told.notify_one();
  receiver.join();
}

void BM_MinimalEpollServer(benchmark::State& state) {
  Tally tally;
  MinimalEpollServer server(tally);
  long expected = 0;
  bool lost = false;
  for (auto _ : state) lost |= !SendBatch(server.Port(), tally, expected);
  Report(state, lost);
}

BENCHMARK(BM_ServerListener)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);
BENCHMARK(BM_MinimalEpollServer)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);

constexpr int kPairs = 13;

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::PairReporter reporter;
  std::vector<double> ratios;
  for (int pair = 0; pair < kPairs; ++pair) {
    // The order inside a pair alternates, so that what ran before falls on both sides.
    const char* sides[] = {"BM_ServerListener/min_time:0.500/real_time",
                           "BM_MinimalEpollServer/min_time:0.500/real_time"};
    if (pair % 2) std::swap(sides[0], sides[1]);
    const double first = reporter.Time(sides[0]), second = reporter.Time(sides[1]);
    const double ours = pair % 2 ? second : first, reference = pair % 2 ? first : second;
    if (ours <= 0 || reference <= 0) break;
    ratios.push_back(reference / ours);  // connections per second: the inverse of the times
  }
  if (!ratios.empty()) {
    const double median = bench::Median(ratios);
    std::printf(
        "\nlistener connections per second / minimal epoll server: %.2fx (median of %zu pairs, "
        "+-%.0f%%; goal >= 0.65x)%s\n",
        median, ratios.size(), 100 * bench::Spread(ratios), median >= 0.65 ? "" : " MISSED");
  }
  benchmark::Shutdown();
  return 0;
}
