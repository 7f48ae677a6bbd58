// The line listener of the testing server: one thread accepts the connections and reads one
// line from each, all of them at once, so that a silent or slow peer holds nothing but its own
// connection; at most kMaxWorkers worker threads hand the lines read to OnAccept.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "net/unique_fd.h"
#include "rtl/text.h"

namespace net {

class TTcpServer {
 public:
  // Called on a worker thread, up to kMaxWorkers at once, with the line (the bytes before the
  // first CR LF, or all of them when the peer closes before one), the peer's dotted address and the
  // line's place in the order the lines were read (0, 1, 2
  // ... over the server's whole life): handlers running at once may finish in any order, and
  // a receiver that needs the lines in order sorts them by it. Exceptions it lets escape are
  // dropped. It must hand the line on and return, never wait for the thread that calls Close,
  // which waits for it.
  using AcceptHandler = std::function<void(const rtl::AnsiString& line, const rtl::AnsiString& peer,
                                           std::uint64_t order)>;

  static constexpr int kMaxWorkers = 10;
  // A classroom starting a test at once; a shallow queue loses connections.
  static constexpr int kBacklog = 128;
  // Connections being read at once; more wait in the listen queue.
  static constexpr std::size_t kMaxOpenConnections = 1000;

  // Set before Open; the threads read them.
  rtl::AnsiString LocalHost;  // dotted IPv4 address or host name; empty: every interface
  rtl::AnsiString LocalPort;  // decimal text 1..65535
  // A peer whose line is longer, or that has not ended it in time, is dropped unheard.
  std::size_t MaxLineLength = 4096;
  std::chrono::milliseconds ReadTimeout{5000};
  AcceptHandler OnAccept;

  TTcpServer() = default;
  TTcpServer(const TTcpServer&) = delete;
  TTcpServer& operator=(const TTcpServer&) = delete;
  ~TTcpServer();

  // Binds and listens on LocalHost:LocalPort and starts the threads; false, with the server
  // closed, when the address or the port is unusable. Opening an open server does nothing.
  bool Open();
  // Stops accepting, drops the connections still being read, hands the lines already read to
  // OnAccept and joins every thread. Never call it from OnAccept.
  void Close();
  bool Listening() const { return listener_.Valid(); }

 private:
  struct Line {
    rtl::AnsiString text;
    rtl::AnsiString peer;
    std::uint64_t order = 0;
  };
  struct Connection;

  void ReadLoop();
  void WorkerLoop();
  // Hands a line to the workers.
  void Deliver(Line line);

  UniqueFd listener_;
  UniqueFd wake_read_;  // readable once Close has begun; every wait of the threads polls it
  UniqueFd wake_write_;
  std::thread reader_;
  std::vector<std::thread> workers_;

  std::mutex mutex_;
  std::condition_variable work_ready_;  // a line was read, or closing
  std::deque<Line> lines_;
  std::uint64_t read_ = 0;  // lines read so far
  bool closing_ = false;
};

}  // namespace net
