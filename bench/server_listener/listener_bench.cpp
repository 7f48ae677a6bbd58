// Connections per second of the testing server's listener against a minimal line server (one
// thread: accept, read to the line end, close), both on loopback, with the same clients: 20
// threads, each message on a connection of its own, as the shells send them. The ratio of the
// rates is printed after the runs; the goal is at least half the minimal server's rate, with
// every line received.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/tcp_client.h"
#include "net/tcp_server.h"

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

// The reference: a loopback listener served by one thread, nothing more.
class MinimalLineServer {
 public:
  explicit MinimalLineServer(Tally& tally) : tally_(tally) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int on = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&local), sizeof local);
    listen(listener_, net::TTcpServer::kBacklog);
    socklen_t length = sizeof local;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&local), &length);
    port_ = ntohs(local.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~MinimalLineServer() {
    stop_ = true;
    thread_.join();
    close(listener_);
  }
  std::string Port() const { return std::to_string(port_); }

 private:
  void Serve() {
    while (!stop_) {
      pollfd p{listener_, POLLIN, 0};
      if (poll(&p, 1, 50) <= 0) continue;
      int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      char buffer[4096];
      std::string line;
      for (;;) {
        ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        line.append(buffer, std::size_t(n));
        if (line.find('\n') != std::string::npos) break;
      }
      close(fd);
      tally_.Add();
    }
  }

  Tally& tally_;
  int listener_ = -1;
  std::uint16_t port_ = 0;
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
  std::mutex queueMutex;
  std::vector<std::string> queue;  // handed over as the server's window receives its lines
  net::TTcpServer server;
  server.LocalHost = "127.0.0.1";
  server.OnAccept = [&](const std::string& line, const std::string&, std::uint64_t) {
    {
      std::lock_guard lock(queueMutex);
      queue.push_back(line);
    }
    tally.Add();
  };
  for (int attempt = 0; attempt < 5 && !server.Listening(); ++attempt) {
    server.LocalPort = std::to_string(FreeLoopbackPort());
    server.Open();
  }
  if (!server.Listening()) return state.SkipWithError("no port");
  long expected = 0;
  bool lost = false;
  for (auto _ : state) lost |= !SendBatch(server.LocalPort, tally, expected);
  Report(state, lost);
}

void BM_MinimalLineServer(benchmark::State& state) {
  Tally tally;
  MinimalLineServer server(tally);
  long expected = 0;
  bool lost = false;
  for (auto _ : state) lost |= !SendBatch(server.Port(), tally, expected);
  Report(state, lost);
}

BENCHMARK(BM_ServerListener)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_MinimalLineServer)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

class RateReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
      auto rate = run.counters.find("items_per_second");
      if (rate != run.counters.end()) rates[run.run_name.function_name] = rate->second;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> rates;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double ours = reporter.rates["BM_ServerListener"];
  const double reference = reporter.rates["BM_MinimalLineServer"];
  if (ours > 0 && reference > 0)
    std::printf("\nlistener connections per second / minimal line server: %.2fx (goal >= 0.50x)\n",
                ours / reference);
  benchmark::Shutdown();
  return 0;
}
