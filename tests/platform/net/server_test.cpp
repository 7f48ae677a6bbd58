#include "net/tcp_server.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "net/tcp_client.h"
#include "support/loopback.h"
#include "support/wait.h"

namespace {

using namespace net::testing;
using namespace std::chrono_literals;

// Takes the lines as the server's window does: whenever the server calls, until a take leaves
// none.
class Received {
 public:
  explicit Received(net::TTcpServer& server) : server_(server) {}
  // The server's call, on its thread.
  void Waiting() {
    std::lock_guard lock(mutex_);
    waiting_ = true;
    changed_.notify_all();
  }
  // Takes lines until count have come, for at most the patience.
  bool WaitForCount(std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + rtl::testing::kPatience;
    std::unique_lock lock(mutex_);
    for (;;) {
      waiting_ = false;
      lock.unlock();
      for (bool more = true; more;) {
        std::vector<net::TTcpServer::Line> lines = server_.TakeLines(kPerTake, &more);
        std::lock_guard added(linesMutex_);
        for (net::TTcpServer::Line& line : lines) {
          lines_.push_back(line.text);
          peers_.insert(line.peer);
        }
      }
      lock.lock();
      if (Lines().size() >= count) return true;
      if (!changed_.wait_until(lock, deadline, [&] { return waiting_; })) return false;
    }
  }
  std::vector<std::string> Lines() {
    std::lock_guard lock(linesMutex_);
    return lines_;
  }
  std::set<std::string> Peers() {
    std::lock_guard lock(linesMutex_);
    return peers_;
  }

 private:
  static constexpr std::size_t kPerTake = 7;
  net::TTcpServer& server_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool waiting_ = false;
  std::mutex linesMutex_;
  std::vector<std::string> lines_;
  std::set<std::string> peers_;
};

class ServerTest : public ::testing::Test {
 protected:
  ServerTest() {
    server_.LocalHost = "127.0.0.1";
    server_.OnLinesWaiting = [this] { received_.Waiting(); };
  }

  // Opens on a port that was free a moment ago; another one when something took it meanwhile.
  bool Open() {
    for (int attempt = 0; attempt < 5; ++attempt) {
      port_ = FreeLoopbackPort();
      server_.LocalPort = PortText(port_);
      if (server_.Open()) return true;
    }
    return false;
  }

  net::TTcpClient Client() const {
    net::TTcpClient client;
    client.RemoteHost = "127.0.0.1";
    client.RemotePort = PortText(port_);
    return client;
  }

  std::uint16_t port_ = 0;
  Received received_{server_};  // outlives the server, which calls it until it is closed
  net::TTcpServer server_;
};

TEST_F(ServerTest, ReadsOneLineUpToItsEnd) {
  server_.MaxLineLength = 16;
  ASSERT_TRUE(Open());
  struct Case {
    std::string bytes, line;
  } cases[] = {{"17915" + "Иванов"_a + "\r\n", "17915" + "Иванов"_a},
               {"bare LF\n", "bare LF\n"},  // only CR LF ends a line
               {"17915A\n19315B\r\n", "17915A\n19315B"},
               {"no line end", "no line end"},  // the peer closes before a line end
               {"", ""},
               {"a\rb\r\n", "a\rb"},
               {"first\r\nsecond\r\n", "first"},
               {std::string(16, 'm') + "\r\n", std::string(16, 'm')},
               {"\xC0\xFF\x98\r\n", "\xC0\xFF\x98"}};
  std::size_t count = 0;
  for (const Case& c : cases) {
    net::UniqueFd peer = ConnectLoopback(port_);
    SendRaw(peer.Get(), c.bytes);
    shutdown(peer.Get(), SHUT_WR);
    ASSERT_TRUE(received_.WaitForCount(++count)) << c.bytes;
    EXPECT_EQ(received_.Lines().back(), c.line);
  }
}

TEST_F(ServerTest, LineEndSplitBetweenTwoSends) {
  ASSERT_TRUE(Open());
  net::UniqueFd peer = ConnectLoopback(port_);
  SendRaw(peer.Get(), "17915Петров\r"_a);
  std::this_thread::sleep_for(50ms);  // so that the server reads the CR on its own
  SendRaw(peer.Get(), "\n19315Химия\r\n");
  ASSERT_TRUE(received_.WaitForCount(1));
  EXPECT_EQ(received_.Lines(), std::vector<std::string>{"17915Петров"_a});
}

TEST_F(ServerTest, DropsOverlongAndSilentPeersWhileTheRestGoOn) {
  server_.MaxLineLength = 64;
  server_.ReadTimeout = 300ms;
  ASSERT_TRUE(Open());
  // Silent and stalling peers, and over-long lines.
  std::vector<net::UniqueFd> dropped;
  for (int i = 0; i < 10; ++i) dropped.push_back(ConnectLoopback(port_));
  dropped.push_back(ConnectLoopback(port_));
  SendRaw(dropped.back().Get(), "stalls before its line end");
  for (std::string longLine : {std::string(65, 'L') + "\r\n", std::string(100000, 'L')}) {
    dropped.push_back(ConnectLoopback(port_));
    SendRaw(dropped.back().Get(), longLine);
  }

  for (int i = 0; i < 5; ++i) EXPECT_TRUE(Client().SendLine("good" + std::to_string(i)));
  ASSERT_TRUE(received_.WaitForCount(5));
  for (net::UniqueFd& peer : dropped) EXPECT_TRUE(PeerCloses(peer.Get()));
  server_.Close();
  std::vector<std::string> lines = received_.Lines();
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (std::vector<std::string>{"good0", "good1", "good2", "good3", "good4"}));
}

// Nothing is taken for longer than a peer may take for its line: the listener stops reading
// at the bound, and every line still arrives once the receiver takes them.
TEST_F(ServerTest, AFullQueueHoldsTheReadingAndLosesNoLine) {
  server_.MaxWaitingLines = 4;
  server_.ReadTimeout = 300ms;
  ASSERT_TRUE(Open());
  constexpr int kClients = 50;
  std::vector<net::UniqueFd> peers;
  for (int i = 0; i < kClients; ++i) {
    peers.push_back(ConnectLoopback(port_));
    SendRaw(peers.back().Get(), "taker" + std::to_string(i) + "\r\n");
  }
  // The server ends a peer's connection once it has read its line; it sends nothing.
  const auto ended = [&] {
    return std::count_if(peers.begin(), peers.end(), [](const net::UniqueFd& peer) {
      pollfd readable{peer.Get(), POLLIN, 0};
      return ::poll(&readable, 1, 0) == 1;
    });
  };
  ASSERT_TRUE(rtl::testing::PollUntil([&] { return ended() >= 4; }));
  // Past the bound: a listener that counted the wait behind the full queue drops the rest now.
  std::this_thread::sleep_for(3 * server_.ReadTimeout);
  EXPECT_EQ(ended(), 4);
  EXPECT_EQ(server_.TakeLines(kClients).size(), 4u);

  ASSERT_TRUE(received_.WaitForCount(kClients - 4));
  std::vector<std::string> lines = received_.Lines();
  std::set<std::string> distinct(lines.begin(), lines.end());
  EXPECT_EQ(lines.size(), std::size_t(kClients - 4));
  EXPECT_EQ(distinct.size(), lines.size());
  EXPECT_EQ(received_.Peers(), std::set<std::string>{"127.0.0.1"});
}

TEST_F(ServerTest, CloseWithConnectionsOpenReturnsAndEndsThem) {
  server_.ReadTimeout = std::chrono::hours(1);
  ASSERT_TRUE(Open());
  std::vector<net::UniqueFd> peers;
  for (int i = 0; i < 15; ++i) peers.push_back(ConnectLoopback(port_));
  server_.Close();
  EXPECT_FALSE(server_.Listening());
  for (net::UniqueFd& peer : peers) EXPECT_TRUE(PeerCloses(peer.Get()));
  EXPECT_TRUE(received_.Lines().empty());
}

TEST_F(ServerTest, OpensAgainAfterCloseOnTheSamePort) {
  ASSERT_TRUE(Open());
  for (int round = 0; round < 3; ++round) {
    if (round > 0) {
      ASSERT_TRUE(server_.Open()) << round;
    }
    // Close ends this silent peer's connection first, which leaves the port in TIME_WAIT.
    net::UniqueFd silent = ConnectLoopback(port_);
    EXPECT_TRUE(Client().SendLine("round" + std::to_string(round)));
    ASSERT_TRUE(received_.WaitForCount(std::size_t(round) + 1));
    server_.Close();
    EXPECT_TRUE(PeerCloses(silent.Get()));
  }
  EXPECT_EQ(received_.Lines(), (std::vector<std::string>{"round0", "round1", "round2"}));
}

TEST_F(ServerTest, AReceiverWhoseCallThrowsLosesNoLine) {
  server_.OnLinesWaiting = [this] {
    received_.Waiting();
    throw std::runtime_error("receiver failed");
  };
  ASSERT_TRUE(Open());
  EXPECT_TRUE(Client().SendLine("first"));
  ASSERT_TRUE(received_.WaitForCount(1));
  EXPECT_TRUE(Client().SendLine("second"));
  ASSERT_TRUE(received_.WaitForCount(2));
  EXPECT_EQ(received_.Lines(), (std::vector<std::string>{"first", "second"}));
}

TEST_F(ServerTest, RefusesUnusableAddressesAndPorts) {
  std::uint16_t taken = 0;
  net::UniqueFd other = BindLoopback(taken, 4);
  const std::string port = PortText(FreeLoopbackPort());
  struct Case {
    std::string host, port;
  } cases[] = {{"127.0.0.1", ""},
               {"127.0.0.1", "0"},
               {"127.0.0.1", "65536"},
               {"127.0.0.1", "abc"},
               {"1.2.3", port},
               {std::string(64, 'x') + ".invalid", port},
               {"127.0.0.1", PortText(taken)}};
  for (const Case& c : cases) {
    server_.LocalHost = c.host;
    server_.LocalPort = c.port;
    EXPECT_FALSE(server_.Open()) << '"' << c.host << "\" \"" << c.port << '"';
    EXPECT_FALSE(server_.Listening());
  }
}

// Lines read and not yet taken when the server closes stay, in the order they were read.
TEST_F(ServerTest, LinesAreTakenInTheOrderTheyWereReadAcrossReopening) {
  ASSERT_TRUE(Open());
  auto sendAndWaitForTheServersClose = [&](const std::string& line) {
    net::UniqueFd peer = ConnectLoopback(port_);
    SendRaw(peer.Get(), line + "\r\n");
    EXPECT_TRUE(PeerCloses(peer.Get())) << line;
  };
  for (int i = 0; i < 3; ++i) sendAndWaitForTheServersClose("line" + std::to_string(i));
  server_.Close();
  ASSERT_TRUE(server_.Open());
  sendAndWaitForTheServersClose("after");
  server_.Close();
  std::vector<std::string> taken;
  for (const net::TTcpServer::Line& line : server_.TakeLines(10)) taken.push_back(line.text);
  EXPECT_EQ(taken, (std::vector<std::string>{"line0", "line1", "line2", "after"}));
  EXPECT_TRUE(server_.TakeLines(10).empty());
}

}  // namespace

// Closing amid arriving lines ends the reading cleanly: what was taken was sent, once each,
// and the server opens again on the same port.
TEST_F(ServerTest, CloseWhileLinesArriveTakesEachLineOnce) {
  ASSERT_TRUE(Open());
  for (int round = 0; round < 5; ++round) {
    if (round > 0) {
      ASSERT_TRUE(server_.Open()) << round;
    }
    std::mutex mutex;
    std::set<std::string> sent;
    std::atomic<bool> stop = false;
    std::vector<std::thread> senders;
    for (int s = 0; s < 4; ++s)
      senders.emplace_back([&, s] {
        try {
          for (int i = 0; i < 500 && !stop; ++i) {
            const std::string line =
                std::to_string(round) + "_" + std::to_string(s) + "_" + std::to_string(i);
            net::UniqueFd peer = ConnectLoopback(port_);
            {
              std::lock_guard lock(mutex);
              sent.insert(line);
            }
            SendRaw(peer.Get(), line + "\r\n");
          }
        } catch (const std::exception&) {
          // The server is closed.
        }
      });
    // Lines are coming in: close at some moment amid them.
    const std::size_t before = received_.Lines().size();
    EXPECT_TRUE(received_.WaitForCount(before + 1));
    std::this_thread::sleep_for(std::chrono::milliseconds(round % 7));
    server_.Close();
    stop = true;
    for (std::thread& t : senders) t.join();
    std::vector<std::string> taken = received_.Lines();
    taken.erase(taken.begin(), taken.begin() + std::ptrdiff_t(before));
    for (std::vector<net::TTcpServer::Line> lines; !(lines = server_.TakeLines(100)).empty();)
      for (const net::TTcpServer::Line& line : lines) taken.push_back(line.text);
    ASSERT_FALSE(taken.empty());
    EXPECT_EQ(std::set<std::string>(taken.begin(), taken.end()).size(), taken.size());
    for (const std::string& line : taken) EXPECT_TRUE(sent.count(line)) << line;
  }
}
