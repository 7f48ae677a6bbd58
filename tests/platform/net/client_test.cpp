/*
 * Sends lines through TTcpClient to a loopback listener the fixture owns and reads back exactly
 * what arrived. Each SendLine opens one connection, writes the line with CR LF and closes it, so
 * NextDelivery accepts one connection and reads it to its end. Failure is only a false result:
 * unusable hosts or ports must reach no listener, a refused connect must end at once, and an
 * unanswered one at the timeout.
 */
#include "net/tcp_client.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/loopback.h"

namespace {

using namespace net::testing;
using Clock = std::chrono::steady_clock;

class ClientTest : public ::testing::Test {
 protected:
  // port_ is declared before listener_, so it is zero when BindLoopback fills it with the bound
  // port; backlog 16 holds the client's connection until NextDelivery accepts it.
  ClientTest() : listener_(BindLoopback(port_, 16)) {
    client_.RemoteHost = "127.0.0.1";
    client_.RemotePort = PortText(port_);
  }

  // The bytes of the next connection the listener receives.
  std::string NextDelivery() {
    net::UniqueFd connection = AcceptOne(listener_.Get());
    // An invalid connection gives a marker text that no expected delivery equals.
    return connection.Valid() ? ReadToEnd(connection.Get()) : "<no connection>";
  }

  std::uint16_t port_ = 0;
  net::UniqueFd listener_;
  net::TTcpClient client_;
};

TEST_F(ClientTest, SendsOneLineWithCrLfAndClosesTheConnection) {
  std::string high;
  for (int b = 0x80; b <= 0xFF; ++b) high += static_cast<char>(b);
  // Cyrillic, a backslash, every high byte 0x80..0xFF, an empty line and a 20000-byte line: each
  // must arrive byte for byte.
  const std::vector<std::string> lines = {"17915" + "Иванов Пётр"_a, "num1\\12", high, "",
                                          std::string(20000, 'z')};
  for (const std::string& line : lines) {
    EXPECT_TRUE(client_.SendLine(line));
    EXPECT_EQ(NextDelivery(), line + "\r\n");  // read to the end: the client has closed
  }
}

TEST_F(ClientTest, ResolvesAHostName) {
  client_.RemoteHost = "localhost";
  EXPECT_TRUE(client_.SendLine("19315" + "Физика"_a));
  EXPECT_EQ(NextDelivery(), "19315" + "Физика"_a + "\r\n");
}

TEST_F(ClientTest, UnusableHostOrPortSendsNothingAndFailsSilently) {
  const std::string unresolvable = std::string(64, 'x') + ".invalid";
  const std::string port = PortText(port_);
  struct Case {
    std::string host, port;
  } cases[] = {{"", port},
               {"127.0.0.1", ""},
               {"127.0.0.1", "abc"},
               {"127.0.0.1", "0"},
               {"127.0.0.1", "65536"},
               {"127.0.0.1", " " + port},
               {"127.0.0.1", port + "x"},
               {"1.2.3", port},
               {"127.0.0.1.5", port},
               {unresolvable, port}};
  for (const Case& c : cases) {
    client_.RemoteHost = c.host;
    client_.RemotePort = c.port;
    EXPECT_FALSE(client_.SendLine("lost")) << '"' << c.host << "\" \"" << c.port << '"';
  }
  // None of them reached the listener: the first connection it sees is this one.
  client_.RemoteHost = "127.0.0.1";
  // Only now is a connection made, and NextDelivery's first accept must be it.
  client_.RemotePort = port;
  EXPECT_TRUE(client_.SendLine("kept"));
  EXPECT_EQ(NextDelivery(), "kept\r\n");
}

TEST(TcpClient, RefusedPortFailsAtOnceRatherThanAtTheTimeout) {
  std::uint16_t port = 0;
  net::UniqueFd bound = BindLoopback(port, -1);  // holds the port; nobody listens on it
  net::TTcpClient client;
  client.RemoteHost = "127.0.0.1";
  client.RemotePort = PortText(port);
  // A 2-minute timeout, so ending under 60 s shows the refusal itself ended the send.
  client.Timeout = std::chrono::minutes(2);
  auto start = Clock::now();
  EXPECT_FALSE(client.SendLine("refused"));
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(60));
}

TEST(TcpClient, ConnectToAHostThatNeverAnswersGivesUpAtTheTimeout) {
  // A listener that never accepts, its queue full: further handshakes go unanswered, and the
  // system alone would retry them for minutes.
  std::uint16_t port = 0;
  // Backlog 0 and three non-blocking connects, each given up to 200 ms, fill the queue so the
  // client's handshake gets no answer.
  net::UniqueFd listener = BindLoopback(port, 0);
  std::vector<net::UniqueFd> fillers;
  for (int i = 0; i < 3; ++i) {
    net::UniqueFd filler(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connect(filler.Get(), reinterpret_cast<sockaddr*>(&to), sizeof to);
    pollfd p{filler.Get(), POLLOUT, 0};
    poll(&p, 1, 200);
    fillers.push_back(std::move(filler));
  }
  net::TTcpClient client;
  client.RemoteHost = "127.0.0.1";
  client.RemotePort = PortText(port);
  auto start = Clock::now();
  EXPECT_FALSE(client.SendLine("unheard"));
  // No Timeout is set, so the test expects the client's default to end the connect within 20 s.
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(20));
}

}  // namespace
