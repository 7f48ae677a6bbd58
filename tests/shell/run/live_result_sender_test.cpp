/*
 * Checks SendLiveResultMessage against a loopback listener. Each call opens its own connection to
 * the client's host and port, writes the message with CRLF added, and closes it, so the reader
 * sees the end of the data. With an empty host nothing is tried.
 */
#include "run/live_result_sender.h"

#include <gtest/gtest.h>

#include "formats/live_result_message.h"
#include "support/loopback.h"

namespace {

using net::testing::AcceptOne;
using net::testing::BindLoopback;
using net::testing::PortText;
using net::testing::ReadToEnd;

TEST(SendLiveResultMessage, SendsTheLineWithCrLfOnAConnectionOfItsOwn) {
  std::uint16_t port = 0;
  // Port 0 lets the system pick a port, which is written back into port for the client.
  net::UniqueFd listener = BindLoopback(port, 8);
  net::TTcpClient client;
  client.RemoteHost = "127.0.0.1";
  client.RemotePort = PortText(port);

  run::SendLiveResultMessage(client, formats::live::QuestionForwardMessage("Сидоров"_a, 2, 12));
  run::SendLiveResultMessage(client, formats::live::GradeMessage("Сидоров"_a, 4));

  // Both sends finish before any accept, because connections wait in the listener's backlog of 8.
  net::UniqueFd first = AcceptOne(listener.Get());
  ASSERT_TRUE(first.Valid());
  // The message builders give "+" with the question pair and "#" with the grade, which is written
  // with two decimals: 4 becomes "4.00".
  EXPECT_EQ(ReadToEnd(first.Get()), "Сидоров+2\\12\r\n"_a);
  net::UniqueFd second = AcceptOne(listener.Get());
  ASSERT_TRUE(second.Valid());
  EXPECT_EQ(ReadToEnd(second.Get()), "Сидоров#4.00\r\n"_a);
}

TEST(SendLiveResultMessage, AttemptsNothingWithoutAHost) {
  std::uint16_t port = 0;
  net::UniqueFd listener = BindLoopback(port, 8);
  net::TTcpClient client;
  client.RemotePort = PortText(port);
  run::SendLiveResultMessage(client, "lost");

  // Had the empty host connected, its connection would be the first one queued.
  client.RemoteHost = "127.0.0.1";
  run::SendLiveResultMessage(client, "heard");
  net::UniqueFd connection = AcceptOne(listener.Get());
  ASSERT_TRUE(connection.Valid());
  EXPECT_EQ(ReadToEnd(connection.Get()), "heard\r\n");
}

}  // namespace
