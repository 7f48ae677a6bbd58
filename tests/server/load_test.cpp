// The listener under load and under bad input, on loopback: every valid line reaches the
// table, nothing else does, and the window stays at work.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <atomic>
#include <set>
#include <thread>

#include "net/tcp_client.h"
#include "server_fixture.h"
#include "support/loopback.h"

namespace server::testing {
namespace {

using namespace std::chrono_literals;

class LoadTest : public ServerTest {
 protected:
  // Listening with the given read bound, so that slow and idle peers show within the test.
  void Listen(std::chrono::milliseconds readTimeout) {
    ASSERT_TRUE(StartListening());
    form1().Disconnect->Click();
    form1().server.ReadTimeout = readTimeout;
    form1().Connect->Click();
    ASSERT_TRUE(form1().server.Listening());
  }
  bool Send(std::string_view utf8Line) const {
    net::TTcpClient client;
    client.RemoteHost = "127.0.0.1";
    client.RemotePort = net::testing::PortText(port);
    return client.SendLine(rtl::FromUtf8(utf8Line));
  }
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& row : TableRows()) names.insert(row[0]);
    return names;
  }
  bool HasRow(const std::string& name) const { return Names().count(name) > 0; }
};

// A peer that connects and sends nothing until it is destroyed.
std::vector<net::UniqueFd> IdlePeers(std::uint16_t port, int count) {
  std::vector<net::UniqueFd> peers;
  for (int i = 0; i < count; ++i) peers.push_back(net::testing::ConnectLoopback(port));
  return peers;
}

// Ends the connection with a reset instead of an orderly close.
void Abort(net::UniqueFd& peer) {
  linger hard{1, 0};
  setsockopt(peer.Get(), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
  peer.Reset();
}

TEST_F(LoadTest, ThousandLinesInBurstsFromTwentyClientsWithIdleAndSlowPeers) {
  Listen(2s);
  constexpr int kClients = 20, kPerClient = 50, kBurst = 10;
  std::vector<net::UniqueFd> idle = IdlePeers(port, 10);  // every worker held at first
  std::atomic<int> failedSends = 0;
  std::vector<std::thread> clients;
  std::set<std::string> expected;
  for (int c = 0; c < kClients; ++c) {
    for (int i = 0; i < kPerClient; ++i)
      expected.insert("Клиент" + std::to_string(c) + "_" + std::to_string(i));
    clients.emplace_back([&, c] {
      for (int i = 0; i < kPerClient; ++i) {
        if (!Send("17915Клиент" + std::to_string(c) + "_" + std::to_string(i))) ++failedSends;
        if (i % kBurst == kBurst - 1) std::this_thread::sleep_for(20ms);
      }
    });
  }
  // Slow peers: a whole line a few bytes at a time, within the bound; and one that gives up
  // half-way with a reset.
  std::vector<std::thread> slow;
  for (int s = 0; s < 3; ++s) {
    expected.insert("Медленный" + std::to_string(s));
    slow.emplace_back([&, s] {
      net::UniqueFd peer = net::testing::ConnectLoopback(port);
      const std::string line = rtl::FromUtf8("17915Медленный" + std::to_string(s) + "\r\n");
      for (std::size_t at = 0; at < line.size(); at += 3) {
        net::testing::SendRaw(peer.Get(), std::string_view(line).substr(at, 3));
        std::this_thread::sleep_for(30ms);
      }
    });
  }
  net::UniqueFd quitter = net::testing::ConnectLoopback(port);
  net::testing::SendRaw(quitter.Get(), rtl::FromUtf8("17915Бросил"));
  Abort(quitter);
  // The window works on meanwhile.
  ASSERT_TRUE(WaitFor([&] { return Names().size() >= 100; }));
  idle.clear();
  for (auto& t : clients) t.join();
  for (auto& t : slow) t.join();
  EXPECT_EQ(failedSends, 0);
  ASSERT_TRUE(WaitFor([&] {
    std::set<std::string> names = Names();
    names.erase("Бросил");  // a reset may come before or after its bytes are read
    return names == expected;
  })) << Names().size()
      << " rows";
  EXPECT_EQ(form1().List->Items->Count, int(Names().size()));  // no line applied twice
}

struct BadInput {
  const char* name;
  std::function<void(std::uint16_t port)> send;
};

// Each case sends its bad input, then a valid line must arrive within a few seconds.
class BadInputTest : public LoadTest, public ::testing::WithParamInterface<BadInput> {};

TEST_P(BadInputTest, ServerKeepsWorking) {
  Listen(500ms);
  Send("17915Первый");
  ASSERT_TRUE(WaitFor([&] { return HasRow("Первый"); }));
  GetParam().send(port);
  const auto sent = std::chrono::steady_clock::now();
  ASSERT_TRUE(Send("19315Физика"));
  ASSERT_TRUE(WaitFor([&] { return TableRows().back().size() == 2; }, 10s));
  EXPECT_LT(std::chrono::steady_clock::now() - sent, 5s);
  EXPECT_EQ(TableRows().front(), (std::vector<std::string>{"Первый", "Физика"}));
  EXPECT_EQ(TableRows().size(), 1u);
  EXPECT_TRUE(form1().server.Listening());
}

INSTANTIATE_TEST_SUITE_P(
    Peers, BadInputTest,
    ::testing::Values(BadInput{"OverlongLine",
                               [](std::uint16_t port) {
                                 net::UniqueFd peer = net::testing::ConnectLoopback(port);
                                 net::testing::SendRaw(peer.Get(),
                                                       "17915" + std::string(5000, 'x') + "\r\n");
                               }},
                      BadInput{"EndlessLine",
                               [](std::uint16_t port) {
                                 net::UniqueFd peer = net::testing::ConnectLoopback(port);
                                 try {
                                   for (int i = 0; i < 100; ++i)
                                     net::testing::SendRaw(peer.Get(),
                                                           "17915" + std::string(4096, 'y'));
                                 } catch (const std::exception&) {
                                   // The server hung up on it.
                                 }
                               }},
                      BadInput{"LineSlowerThanTheBound",
                               [](std::uint16_t port) {
                                 net::UniqueFd peer = net::testing::ConnectLoopback(port);
                                 try {
                                   for (char c : std::string("17915Улитка")) {
                                     net::testing::SendRaw(peer.Get(), std::string(1, c));
                                     std::this_thread::sleep_for(100ms);
                                   }
                                 } catch (const std::exception&) {
                                   // The server hung up on it.
                                 }
                               }},
                      BadInput{"ControlCharactersEmptyLineAndNoMessage",
                               [](std::uint16_t port) {
                                 using namespace std::string_view_literals;
                                 for (std::string_view junk :
                                      {"\x01\x02\x1b[2J\x7f\r\n"sv, "\r\n"sv, "\n"sv,
                                       "привет\r\n"sv, "\0\0\0\r\n"sv}) {
                                   net::UniqueFd peer = net::testing::ConnectLoopback(port);
                                   net::testing::SendRaw(peer.Get(), junk);
                                 }
                               }},
                      BadInput{"ConnectionFlood",
                               [](std::uint16_t port) {
                                 for (int i = 0; i < 300; ++i) net::testing::ConnectLoopback(port);
                               }},
                      BadInput{"IdlePeersHoldingEveryWorker",
                               [](std::uint16_t port) {
                                 // Left open while the valid line goes out; they time out at the
                                 // bound.
                                 static std::vector<net::UniqueFd> idle;
                                 idle = IdlePeers(port, 12);
                               }},
                      BadInput{"PeerResettingMidLine",
                               [](std::uint16_t port) {
                                 net::UniqueFd peer = net::testing::ConnectLoopback(port);
                                 net::testing::SendRaw(peer.Get(), "Первый");
                                 Abort(peer);
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace server::testing
