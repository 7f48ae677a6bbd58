#include "net/tcp_server.h"

#include <gtest/gtest.h>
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

namespace {

using namespace net::testing;
using namespace std::chrono_literals;

constexpr auto kPatience = 30s;  // generous: only a broken server waits this long

// Records what the handler is given, from any worker thread.
class Received {
 public:
  void Add(const std::string& line, const std::string& peer) {
    std::lock_guard lock(mutex_);
    lines_.push_back(line);
    peers_.insert(peer);
    changed_.notify_all();
  }
  bool WaitForCount(std::size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kPatience, [&] { return lines_.size() >= count; });
  }
  std::vector<std::string> Lines() {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  std::set<std::string> Peers() {
    std::lock_guard lock(mutex_);
    return peers_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> lines_;
  std::set<std::string> peers_;
};

class ServerTest : public ::testing::Test {
 protected:
  ServerTest() {
    server_.LocalHost = "127.0.0.1";
    server_.OnAccept = [this](const std::string& line, const std::string& peer, std::uint64_t) {
      received_.Add(line, peer);
    };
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
  Received received_;
  net::TTcpServer server_;  // after received_: closed before what its handler uses goes away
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
  // Enough silent and stalling peers to occupy every worker, and over-long lines.
  std::vector<net::UniqueFd> dropped;
  for (int i = 0; i < net::TTcpServer::kMaxWorkers; ++i) dropped.push_back(ConnectLoopback(port_));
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

TEST_F(ServerTest, AClassroomBurstWaitsWhileTenAreServedAndAllArrive) {
  std::mutex mutex;
  std::condition_variable changed;
  int running = 0, most = 0;
  bool released = false;
  server_.OnAccept = [&](const std::string& line, const std::string& peer, std::uint64_t) {
    {
      std::unique_lock lock(mutex);
      most = std::max(most, ++running);
      changed.notify_all();
      changed.wait_for(lock, kPatience, [&] { return released; });
      --running;
    }
    received_.Add(line, peer);
  };
  ASSERT_TRUE(Open());

  // Every taker sends at once while the handlers are held: all but ten must wait queued.
  constexpr int kClients = 50;
  std::vector<std::thread> clients;
  std::vector<char> sent(kClients, 0);
  for (int i = 0; i < kClients; ++i)
    clients.emplace_back([&, i] { sent[i] = Client().SendLine("taker" + std::to_string(i)); });
  for (std::thread& t : clients) t.join();
  EXPECT_EQ(std::count(sent.begin(), sent.end(), 1), kClients);
  {
    std::unique_lock lock(mutex);
    EXPECT_TRUE(
        changed.wait_for(lock, kPatience, [&] { return running == net::TTcpServer::kMaxWorkers; }));
    // Every line is waiting at the server; one without a limit would start more now.
    EXPECT_FALSE(
        changed.wait_for(lock, 300ms, [&] { return running > net::TTcpServer::kMaxWorkers; }));
    released = true;
    changed.notify_all();
  }

  ASSERT_TRUE(received_.WaitForCount(kClients));
  EXPECT_EQ(most, net::TTcpServer::kMaxWorkers);
  std::vector<std::string> lines = received_.Lines();
  std::set<std::string> distinct(lines.begin(), lines.end());
  EXPECT_EQ(lines.size(), std::size_t(kClients));
  for (int i = 0; i < kClients; ++i) EXPECT_TRUE(distinct.count("taker" + std::to_string(i)));
  EXPECT_EQ(received_.Peers(), std::set<std::string>{"127.0.0.1"});
}

TEST_F(ServerTest, CloseWithConnectionsOpenReturnsAndEndsThem) {
  server_.ReadTimeout = std::chrono::hours(1);
  ASSERT_TRUE(Open());
  std::vector<net::UniqueFd> peers;
  for (int i = 0; i < net::TTcpServer::kMaxWorkers + 5; ++i)
    peers.push_back(ConnectLoopback(port_));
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

TEST_F(ServerTest, AHandlerThatThrowsEndsOnlyItsConnection) {
  server_.OnAccept = [this](const std::string& line, const std::string& peer, std::uint64_t) {
    if (line == "bad") throw std::runtime_error("handler failed");
    received_.Add(line, peer);
  };
  ASSERT_TRUE(Open());
  EXPECT_TRUE(Client().SendLine("bad"));
  EXPECT_TRUE(Client().SendLine("good"));
  ASSERT_TRUE(received_.WaitForCount(1));
  EXPECT_EQ(received_.Lines(), std::vector<std::string>{"good"});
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

TEST_F(ServerTest, LinesCarryTheOrderTheyWereReadInAcrossReopening) {
  std::mutex mutex;
  std::vector<std::pair<std::string, std::uint64_t>> seen;
  server_.OnAccept = [&](const std::string& line, const std::string& peer, std::uint64_t order) {
    {
      std::lock_guard lock(mutex);
      seen.emplace_back(line, order);
    }
    received_.Add(line, peer);
  };
  ASSERT_TRUE(Open());
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(Client().SendLine("line" + std::to_string(i)));
    ASSERT_TRUE(received_.WaitForCount(std::size_t(i) + 1));
  }
  server_.Close();
  ASSERT_TRUE(server_.Open());
  EXPECT_TRUE(Client().SendLine("after"));
  ASSERT_TRUE(received_.WaitForCount(4));
  std::lock_guard lock(mutex);
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, std::uint64_t>>{
                      {"line0", 0}, {"line1", 1}, {"line2", 2}, {"after", 3}}));
}

}  // namespace

// A line read while Close begins is still handed over: the receiver waits for every place of
// the read order, and one lost place would hold back every line after it.
TEST_F(ServerTest, CloseWhileLinesArriveSkipsNoPlaceInTheReadOrder) {
  std::mutex mutex;
  std::condition_variable arrived;
  std::set<std::uint64_t> orders;
  server_.OnAccept = [&](const std::string&, const std::string&, std::uint64_t order) {
    std::lock_guard lock(mutex);
    orders.insert(order);
    arrived.notify_all();
  };
  ASSERT_TRUE(Open());
  for (int round = 0; round < 5; ++round) {
    if (round > 0) {
      ASSERT_TRUE(server_.Open()) << round;
    }
    std::atomic<bool> stop = false;
    std::vector<std::thread> senders;
    for (int s = 0; s < 4; ++s)
      senders.emplace_back([&] {
        try {
          for (int i = 0; i < 500 && !stop; ++i) {
            net::UniqueFd peer = ConnectLoopback(port_);
            SendRaw(peer.Get(), "17915x\r\n");
          }
        } catch (const std::exception&) {
          // The server is closed.
        }
      });
    {
      // Lines are coming in: close at some moment amid them.
      std::unique_lock lock(mutex);
      const std::size_t before = orders.size();
      EXPECT_TRUE(arrived.wait_for(lock, kPatience, [&] { return orders.size() > before; }));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(round % 7));
    server_.Close();
    stop = true;
    for (std::thread& t : senders) t.join();
    std::lock_guard lock(mutex);
    ASSERT_FALSE(orders.empty());
    ASSERT_EQ(*orders.rbegin() + 1, orders.size()) << "round " << round;
  }
}
