// The listener under load and under bad input, on loopback: every valid line reaches the
// table, nothing else does, and the window stays at work.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <atomic>
#include <optional>
#include <set>
#include <thread>

#include "net/tcp_client.h"
#include "server_fixture.h"
#include "support/loopback.h"
#include "support/wait.h"

namespace server::testing {
namespace {

using namespace std::chrono_literals;
using ui::testing::ProcessEventsUntil;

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
  std::vector<net::UniqueFd> idle = IdlePeers(port, 10);  // held open from the start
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
  ASSERT_TRUE(ProcessEventsUntil([&] { return Names().size() >= 100; }));
  idle.clear();
  for (auto& t : clients) t.join();
  for (auto& t : slow) t.join();
  EXPECT_EQ(failedSends, 0);
  ASSERT_TRUE(ProcessEventsUntil([&] {
    std::set<std::string> names = Names();
    names.erase("Бросил");  // a reset may come before or after its bytes are read
    return names == expected;
  })) << Names().size()
      << " rows";
  EXPECT_EQ(form1().List->Items->Count, int(Names().size()));  // no line applied twice
}

// Opens one connection per line, all at once; once every one is connected, sends each its line
// and waits for the server to end them. Gives the lines whose connection failed or that the
// server reset after they were sent: the lines a shell would have lost without knowing.
std::vector<std::string> SendAtOnce(std::uint16_t port, const std::vector<std::string>& lines) {
  constexpr int kPatienceMs = int(rtl::testing::kPatience.count());
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::vector<net::UniqueFd> peers;
  std::vector<pollfd> polled;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    peers.emplace_back(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    connect(peers.back().Get(), reinterpret_cast<const sockaddr*>(&to), sizeof to);
    polled.push_back({peers.back().Get(), POLLOUT, 0});
  }
  // Every connect ends, one way or the other.
  for (std::size_t left = lines.size(); left > 0;) {
    if (poll(polled.data(), polled.size(), kPatienceMs) <= 0) break;
    for (pollfd& p : polled) {
      if (p.fd < 0 || p.revents == 0) continue;
      p.fd = -1;
      --left;
    }
  }
  std::vector<std::string> lost;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    int error = 0;
    socklen_t length = sizeof error;
    getsockopt(peers[i].Get(), SOL_SOCKET, SO_ERROR, &error, &length);
    const std::string bytes = lines[i] + "\r\n";
    if (error != 0 ||
        send(peers[i].Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL) != ssize_t(bytes.size())) {
      lost.push_back(lines[i]);
      polled[i] = {-1, POLLIN, 0};
      continue;
    }
    shutdown(peers[i].Get(), SHUT_WR);
    polled[i] = {peers[i].Get(), POLLIN, 0};
  }
  // The server ends each connection: in order once it has read the line, or with a reset.
  for (bool waiting = true; waiting;) {
    waiting = false;
    for (const pollfd& p : polled) waiting = waiting || p.fd >= 0;
    if (waiting && poll(polled.data(), polled.size(), kPatienceMs) <= 0) break;
    for (std::size_t i = 0; i < polled.size(); ++i) {
      if (polled[i].fd < 0 || polled[i].revents == 0) continue;
      char chunk[64];
      const ssize_t n = recv(polled[i].fd, chunk, sizeof chunk, 0);
      if (n > 0) continue;
      if (n < 0) lost.push_back(lines[i]);
      polled[i].fd = -1;
    }
  }
  for (const pollfd& p : polled)
    if (p.fd >= 0) lost.push_back(lines[&p - polled.data()]);
  return lost;
}

// A class of 2,000 sending at once: every connection is taken, none waits for another, none is
// reset, and every line reaches the table.
TEST_F(LoadTest, TwoThousandClientsAtOnceLoseNoLine) {
  Listen(5s);
  rlimit files{};
  getrlimit(RLIMIT_NOFILE, &files);
  if (files.rlim_cur < 5000) GTEST_SKIP() << "the system allows " << files.rlim_cur << " files";
  constexpr int kClients = 2000;
  std::vector<std::string> lines;
  std::set<std::string> expected;
  for (int i = 0; i < kClients; ++i) {
    expected.insert("Ученик " + std::to_string(i));
    lines.push_back(rtl::FromUtf8("17915Ученик " + std::to_string(i)));
  }
  std::vector<std::string> lost;
  std::thread sender([&] { lost = SendAtOnce(port, lines); });
  const bool allCame = ProcessEventsUntil([&] { return Names().size() >= std::size_t(kClients); });
  sender.join();
  EXPECT_TRUE(allCame) << Names().size() << " rows";
  EXPECT_EQ(lost.size(), 0u) << (lost.empty() ? "" : rtl::ToUtf8(lost.front()));
  EXPECT_EQ(Names(), expected);
}

// Idle peers beyond a thousand hold connections for longer than the test waits: the valid
// clients are served meanwhile all the same.
TEST_F(LoadTest, ManyIdlePeersDelayNoValidClient) {
  Listen(120s);
  rlimit files{};
  getrlimit(RLIMIT_NOFILE, &files);
  if (files.rlim_cur < 5000) GTEST_SKIP() << "the system allows " << files.rlim_cur << " files";
  std::vector<net::UniqueFd> idle = IdlePeers(port, 1500);
  constexpr int kClients = 20, kPerClient = 25;
  std::atomic<int> failedSends = 0;
  std::set<std::string> expected;
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    for (int i = 0; i < kPerClient; ++i)
      expected.insert("Клиент" + std::to_string(c) + "_" + std::to_string(i));
    clients.emplace_back([&, c] {
      for (int i = 0; i < kPerClient; ++i)
        if (!Send("17915Клиент" + std::to_string(c) + "_" + std::to_string(i))) ++failedSends;
    });
  }
  for (auto& t : clients) t.join();
  EXPECT_EQ(failedSends, 0);
  EXPECT_TRUE(ProcessEventsUntil([&] { return Names() == expected; })) << Names().size() << " rows";
}

// 40 clients flood the server with lines of 4,000 bytes that carry every tag and name no row,
// into a table of 30,000 rows. The window goes on answering: an event posted amid the flood is
// handled while the flood lasts; and the valid lines sent during it all reach the table.
TEST_F(LoadTest, FloodOfLinesNamingNoRowLeavesTheWindowAnsweringAndLosesNoValidLine) {
  Listen(5s);
  constexpr int kRows = 30000;
  auto taker = [](int row) { return "Тестируемый " + std::to_string(row); };
  for (int row = 0; row < kRows; ++row) Apply({"17915" + taker(row), "19315Физика", "num1\\20"});
  std::string flood;
  for (char tag : std::string("+-@$^&#")) flood += std::string(570, 'z') + tag;
  flood += std::string(4000 - flood.size(), 'z');

  // The flood lasts until the probe has run and the valid lines are sent, 20 s at most.
  std::atomic<bool> probed = false, validSent = false, flooding = true;
  std::atomic<long> flooded = 0;
  std::vector<std::thread> flooders;
  for (int c = 0; c < 40; ++c)
    flooders.emplace_back([&] {
      const auto end = std::chrono::steady_clock::now() + 20s;
      while (!(probed && validSent) && std::chrono::steady_clock::now() < end) {
        Send(flood);
        ++flooded;
      }
    });
  std::thread floodEnd([&] {
    for (std::thread& t : flooders) t.join();
    flooding = false;
  });
  EXPECT_TRUE(ProcessEventsUntil([&] { return flooded > 2000; }));

  std::optional<bool> probeSawTheFlood;
  ui::Application->Post([&] {
    probeSawTheFlood = bool(flooding);
    probed = true;
  });
  // A row's progress and results, and a new taker.
  const std::vector<std::string> valid = {taker(kRows / 2) + "+2\\20", taker(kRows / 2) + "@1",
                                          taker(kRows / 2) + "#5.00", "17915Новый", "19315Химия"};
  std::atomic<int> failedSends = 0;
  std::thread validSender([&] {
    for (const std::string& line : valid)
      if (!Send(line)) ++failedSends;
    validSent = true;
  });
  // Looks at the two rows only: the whole table is too large to copy at every turn.
  auto cells = [&](int row) {
    const ui::TListItem& item = *form1().List->Items->Item[row]();
    std::vector<std::string> shown{rtl::ToUtf8(item.Caption())};
    for (int c = 0; c < item.SubItems->Count; ++c)
      shown.push_back(rtl::ToUtf8(item.SubItems->Strings[c]()));
    return shown;
  };
  const auto validRowsIn = [&] {
    return form1().List->Items->Count == kRows + 1 &&
           cells(kRows) == std::vector<std::string>{"Новый", "Химия"} &&
           cells(kRows / 2) == std::vector<std::string>{
                                   taker(kRows / 2), "Физика", "2\\20", "1", "-", "-", "-", "5.00"};
  };
  const bool answered = ProcessEventsUntil([&] { return probeSawTheFlood.has_value(); });
  const bool validIn = ProcessEventsUntil(validRowsIn);
  validSender.join();
  floodEnd.join();
  EXPECT_TRUE(answered);
  EXPECT_EQ(probeSawTheFlood, true) << "the posted event waited for the end of the flood";
  EXPECT_EQ(failedSends, 0);
  EXPECT_TRUE(validIn) << form1().List->Items->Count << " rows; "
                       << ::testing::PrintToString(cells(kRows / 2)) << "; last "
                       << ::testing::PrintToString(cells(form1().List->Items->Count - 1));
  // The flood changed no row.
  EXPECT_EQ(cells(0),
            (std::vector<std::string>{taker(0), "Физика", "1\\20", "-", "-", "-", "-", "-"}));
}

struct BadInput {
  const char* name;
  std::function<void(std::uint16_t port)> send;
};

// Each case sends its bad input, then a valid line still reaches the table.
class BadInputTest : public LoadTest, public ::testing::WithParamInterface<BadInput> {};

TEST_P(BadInputTest, ServerKeepsWorking) {
  Listen(500ms);
  Send("17915Первый");
  ASSERT_TRUE(ProcessEventsUntil([&] { return HasRow("Первый"); }));
  GetParam().send(port);
  ASSERT_TRUE(Send("19315Физика"));
  ASSERT_TRUE(ProcessEventsUntil([&] { return TableRows().back().size() == 2; }));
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
                      BadInput{"IdlePeersHoldingConnections",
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
