// The line listener of the testing server: one accept thread, at most kMaxWorkers connections
// served at once, one line read per connection and handed to OnAccept on the worker thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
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
  // Called on a worker thread, up to kMaxWorkers at once, with the line without its line end
  // and the peer's dotted address. Exceptions it lets escape are dropped. It must hand the line
  // on and return, never wait for the thread that calls Close, which waits for it.
  using AcceptHandler =
      std::function<void(const rtl::AnsiString& line, const rtl::AnsiString& peer)>;

  static constexpr int kMaxWorkers = 10;
  // A classroom starting a test at once; a shallow queue loses connections.
  static constexpr int kBacklog = 128;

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
  // Stops accepting, drops the connections still being read, waits for running handlers and
  // joins every thread. Never call it from OnAccept.
  void Close();
  bool Listening() const { return listener_.Valid(); }

 private:
  struct Connection {
    UniqueFd fd;
    rtl::AnsiString peer;
  };

  void AcceptLoop();
  void WorkerLoop();
  void Serve(Connection& connection);

  UniqueFd listener_;
  UniqueFd wake_read_;  // readable once Close has begun; every wait of the threads polls it
  UniqueFd wake_write_;
  std::thread acceptor_;
  std::vector<std::thread> workers_;

  std::mutex mutex_;
  std::condition_variable work_ready_;   // a connection was queued, or closing
  std::condition_variable worker_free_;  // a worker finished, or closing
  std::deque<Connection> queue_;
  int free_workers_ = 0;  // workers neither serving nor promised a queued connection
  bool closing_ = false;
};

}  // namespace net
