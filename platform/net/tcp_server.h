// The line listener of the testing server: one thread accepts the connections and reads one
// line from each, all of them at once, so that a silent or slow peer holds nothing but its own
// connection. The lines read wait, in the order they were read, until the receiver takes them.
// While MaxWaitingLines wait, the listener reads no more, so that it reads no faster than the
// receiver takes: it goes on accepting, and the peers' bytes wait in the system's buffers
// instead of the program's memory.
#pragma once

#include <chrono>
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
  struct Line {
    rtl::AnsiString text;  // the bytes before the first CR LF, or all of them when the peer
                           // closes before one
    rtl::AnsiString peer;  // the peer's dotted address
  };

  // Set before Open; the listener's thread reads them.
  rtl::AnsiString LocalHost;  // dotted IPv4 address or host name; empty: every interface
  rtl::AnsiString LocalPort;  // decimal text 1..65535
  // A peer whose line is longer, or that has not ended it in time, is dropped unheard. Only the
  // time the listener is reading counts: a peer is not dropped for the time its line waits
  // behind a full queue.
  std::size_t MaxLineLength = 4096;
  std::chrono::milliseconds ReadTimeout{5000};
  std::size_t MaxWaitingLines = 256;  // at least 1
  // Called on the listener's thread when a line is read while none was waiting; the receiver
  // then takes them with TakeLines, until a take leaves none (there is no call meanwhile). It
  // must return at once, never waiting for the receiver or for the thread that calls Close.
  // Exceptions it lets escape are dropped.
  std::function<void()> OnLinesWaiting;

  TTcpServer() = default;
  TTcpServer(const TTcpServer&) = delete;
  TTcpServer& operator=(const TTcpServer&) = delete;
  ~TTcpServer();

  // Binds and listens on LocalHost:LocalPort, with a listen queue as deep as the system allows,
  // and starts the listener's thread; false, with the server closed, when the address or the
  // port is unusable. Opening an open server does nothing. The first Open raises the process's
  // limit of open files as far as the system allows: every peer being read holds one.
  bool Open();
  // Stops accepting, drops the connections still being read and joins the listener's thread.
  // The lines read before stay to be taken.
  void Close();
  bool Listening() const { return listener_.Valid(); }

  // Takes at most max of the waiting lines, oldest first; more tells whether lines are left.
  std::vector<Line> TakeLines(std::size_t max, bool* more = nullptr);

 private:
  struct Connection;

  void ReadLoop();
  void Deliver(Line line);
  // How many more lines the queue takes.
  std::size_t Room();

  UniqueFd listener_;
  UniqueFd wake_read_;  // readable once Close has begun; the listener's thread polls it
  UniqueFd wake_write_;
  std::thread reader_;

  std::mutex mutex_;
  // Readable once a take has made room in a full queue; made and closed by Open and Close
  // while the listener's thread does not run.
  UniqueFd room_;
  std::deque<Line> lines_;
  std::size_t waitingBound_ = 1;  // MaxWaitingLines as Open found it, at least 1
};

}  // namespace net
