#include "mail/smtp_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "support/loopback.h"
#include "support/smtp_server.h"

namespace {

using mail::testing::SmtpServer;
using Clock = std::chrono::steady_clock;

const SmtpServer::Account kAccount{"teacher", "s3cret-pass"};

mail::TSmtpClient ClientOf(std::uint16_t port) {
  mail::TSmtpClient client;
  client.Host = "127.0.0.1";
  client.Port = port;
  client.Username = kAccount.user;
  client.Password = kAccount.password;
  return client;
}

mail::TMailMessage Report(bool withAttachment) {
  mail::TMailMessage m;
  m.FromAddress = "teacher@school.ru";
  m.FromName = "teacher@school.ru";
  m.Recipients = mail::ParseRecipients(" head@school.ru, ,exam@school.ru ,");
  m.Subject = "Отчёт Quivora"_a;
  m.Body = "Здравствуйте! Отчёт находится в прикрепленном файле Физика_Иванов Пётр.txt"_a;
  if (withAttachment) {
    std::string bytes;
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    m.Attachment = mail::TAttachment{"Физика_Иванов Пётр.txt"_a, bytes + "\r\n.\r\n" + bytes};
  }
  return m;
}

TEST(SmtpClientTest, ServerReceivesSenderRecipientsSubjectBodyAndAttachment) {
  struct Case {
    bool starttls;
    bool attachment;
  } cases[] = {{false, true}, {true, true}, {false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "starttls " << c.starttls << " attachment " << c.attachment);
    SmtpServer server(kAccount, c.starttls);
    mail::TSmtpClient client = ClientOf(server.Port());
    if (c.starttls) client.CaFile = server.CaFile();
    const mail::TMailMessage message = Report(c.attachment);
    ASSERT_NO_THROW(client.Send(message));

    std::string expected = std::string("auth: LOGIN teacher\n") +
                           "tls: " + (c.starttls ? "yes" : "no") +
                           "\n"
                           "mail-from: teacher@school.ru\n"
                           "rcpt-to: head@school.ru\n"
                           "rcpt-to: exam@school.ru\n"
                           "from: \"teacher@school.ru\" <teacher@school.ru>\n"
                           "to: head@school.ru, exam@school.ru\n"
                           "subject: Отчёт Quivora\n"
                           "body: Здравствуйте! Отчёт находится в прикрепленном файле "
                           "Физика_Иванов Пётр.txt\n";
    if (c.attachment) expected += "attachment: Физика_Иванов Пётр.txt\n";
    const auto received = server.Messages();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].summary, expected);
    EXPECT_EQ(received[0].attachment, c.attachment ? message.Attachment->Bytes : "");
  }
}

TEST(SmtpClientTest, RefusedSendsFailWithoutDeliveringOrNamingThePassword) {
  SmtpServer server(kAccount, false);
  SmtpServer tlsServer(kAccount, true);
  struct Case {
    const char* what;
    std::function<void(mail::TSmtpClient&, mail::TMailMessage&)> change;
  } cases[] = {
      {"wrong password", [](auto& c, auto&) { c.Password = "wrong-pass"; }},
      {"wrong account", [](auto& c, auto&) { c.Username = "pupil"; }},
      {"untrusted certificate", [&](auto& c, auto&) { c.Port = tlsServer.Port(); }},
      {"host with a path", [](auto& c, auto&) { c.Host = "127.0.0.1/x"; }},
      {"host with a user", [](auto& c, auto&) { c.Host = "evil@127.0.0.1"; }},
      {"port 0", [](auto& c, auto&) { c.Port = 0; }},
      {"no recipients", [](auto&, auto& m) { m.Recipients.clear(); }},
      {"command in a recipient",
       [](auto&, auto& m) { m.Recipients[0] = "head@school.ru>\r\nRSET\r\nRCPT TO:<x@y.ru"; }},
      {"command in the sender", [](auto&, auto& m) { m.FromAddress = "a@b.ru> SIZE=1"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mail::TSmtpClient client = ClientOf(server.Port());
    mail::TMailMessage message = Report(true);
    c.change(client, message);
    try {
      client.Send(message);
      ADD_FAILURE() << "sent";
    } catch (const mail::EMailError& e) {
      EXPECT_EQ(e.Message().find(client.Password), std::string::npos) << e.Message();
      EXPECT_EQ(e.Message().find(kAccount.password), std::string::npos) << e.Message();
    }
  }
  EXPECT_TRUE(server.Messages().empty());
  EXPECT_TRUE(tlsServer.Messages().empty());
}

// A server that cannot be reached ends the send within its bound: a refused port at once, a
// connect nobody takes after the 1500 ms connect time, a server that never greets after the
// reply time.
TEST(SmtpClientTest, UnreachableServerEndsWithinItsBound) {
  std::uint16_t silentPort = 0;
  net::UniqueFd silent = net::testing::BindLoopback(silentPort, 0);
  std::uint16_t fullPort = 0;
  net::UniqueFd full = net::testing::BindLoopback(fullPort, 0);
  net::UniqueFd queued = net::testing::ConnectLoopback(fullPort);  // fills the accept queue
  struct Case {
    const char* what;
    std::uint16_t port;
  } cases[] = {{"refused", net::testing::FreeLoopbackPort()},
               {"connect not taken", fullPort},
               {"no greeting", silentPort}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mail::TSmtpClient client = ClientOf(c.port);
    client.ReplyTimeout = std::chrono::seconds(1);
    const auto start = Clock::now();
    EXPECT_THROW(client.Send(Report(true)), mail::EMailError);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
  }
}

}  // namespace
