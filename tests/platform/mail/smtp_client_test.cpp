/*
 * Drives the mail client against a local test SMTP server, with and without STARTTLS and with and
 * without an attachment, and checks what the server recorded: sender, each recipient, headers,
 * body and the attachment's bytes. ClientOf and Report build a fresh client and message for every
 * case, so each case starts from the same account and recipient list and changes only what it
 * needs. Recipient-list parsing is checked on its own, then through a send to named recipients.
 * Refused and unreachable sends must throw EMailError, whose message is compared in UTF-8 with a
 * fixed Russian reason and searched for the password.
 */
#include "mail/smtp_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "support/loopback.h"
#include "support/smtp_server.h"

namespace {

using mail::testing::SmtpServer;
using Clock = std::chrono::steady_clock;

// The one account both test servers accept; the refusal cases move the client's user or password
// away from it.
const SmtpServer::Account kAccount{"teacher", "s3cret-pass"};

// A client aimed at the loopback server on port and logged in as kAccount; callers add a CA file
// or a reply timeout when a case needs one.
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
  // Blank entries and stray spaces and commas; the expected summary shows this list gives exactly
  // head@ then exam@.
  m.Recipients = mail::ParseRecipients(" head@school.ru, ,exam@school.ru ,");
  m.Subject = "Отчёт Quivora"_a;
  m.Body = "Здравствуйте! Отчёт находится в прикрепленном файле Физика_Иванов Пётр.txt"_a;
  if (withAttachment) {
    std::string bytes;
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    // Every byte value 0..255, then CR LF dot CR LF, the line that ends SMTP DATA, then every byte
    // again: all 256 + 5 + 256 = 517 bytes must come back unchanged.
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
    // A new server for each case, so Messages() holds only this case's mail.
    SmtpServer server(kAccount, c.starttls);
    mail::TSmtpClient client = ClientOf(server.Port());
    // The client must be given the server's own CA for STARTTLS; without it the
    // untrusted-certificate refusal below follows.
    if (c.starttls) client.CaFile = server.CaFile();
    const mail::TMailMessage message = Report(c.attachment);
    ASSERT_NO_THROW(client.Send(message));

    // One line per fact in a fixed order; the From header quotes the display name, and To joins
    // the parsed recipients with commas whatever separators the input list used.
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
    // The bytes are compared apart from the summary, so a change to the dot line or to high bytes
    // shows here.
    EXPECT_EQ(received[0].attachment, c.attachment ? message.Attachment->Bytes : "");
  }
}

TEST(SmtpClientTest, RecipientListsInTheUsualForms) {
  struct Case {
    const char* list;
    std::vector<rtl::AnsiString> recipients;
  } cases[] = {
      {" head@school.ru, ,exam@school.ru ,", {"head@school.ru", "exam@school.ru"}},
      {"head@school.ru; exam@school.ru;", {"head@school.ru", "exam@school.ru"}},
      {"Учитель <t@school.ru>", {"t@school.ru"}},
      {"Учитель <t@school.ru>; Завуч <z@school.ru>, exam@school.ru",
       {"t@school.ru", "z@school.ru", "exam@school.ru"}},
      {"\"Иванова, И. П.\" <i@school.ru>", {"i@school.ru"}},
      {"<t@school.ru>", {"t@school.ru"}},
      // Malformed entries stay whole, for the address check to refuse.
      {"Учитель <t@school.ru", {"Учитель <t@school.ru"}},
      {"a <b> <c@school.ru>", {"a <b> <c@school.ru>"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    std::vector<rtl::AnsiString> expected;
    // Expectations are written in UTF-8 and converted the same way as the input, so both sides are
    // compared in the client's own string form.
    for (const rtl::AnsiString& r : c.recipients) expected.push_back(rtl::FromUtf8(r));
    EXPECT_EQ(mail::ParseRecipients(rtl::FromUtf8(c.list)), expected);
  }
}

TEST(SmtpClientTest, NamedRecipientsGetTheMail) {
  SmtpServer server(kAccount, false);
  mail::TMailMessage message = Report(false);
  // Only the address inside the angle brackets should reach RCPT TO, not the display name.
  message.Recipients = mail::ParseRecipients("Учитель <head@school.ru>; exam@school.ru"_a);
  ASSERT_NO_THROW(ClientOf(server.Port()).Send(message));
  const auto received = server.Messages();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_NE(received[0].summary.find("rcpt-to: head@school.ru\nrcpt-to: exam@school.ru\n"),
            std::string::npos)
      << received[0].summary;
}

// Every refusal reaches the taker as a Russian reason, never with the password in it.
TEST(SmtpClientTest, RefusedSendsFailWithARussianReasonWithoutDeliveringOrNamingThePassword) {
  // Both servers serve every case; the TLS one is reached only by the untrusted-certificate case,
  // where the client has no CaFile.
  SmtpServer server(kAccount, false);
  SmtpServer tlsServer(kAccount, true);
  struct Case {
    const char* what;
    std::function<void(mail::TSmtpClient&, mail::TMailMessage&)> change;
    const char* reason;
  } cases[] = {
      {"wrong password", [](auto& c, auto&) { c.Password = "wrong-pass"; },
       "почтовый сервер отклонил имя пользователя или пароль"},
      {"wrong account", [](auto& c, auto&) { c.Username = "pupil"; },
       "почтовый сервер отклонил имя пользователя или пароль"},
      {"untrusted certificate", [&](auto& c, auto&) { c.Port = tlsServer.Port(); },
       "сертификат почтового сервера не заверен доверенным центром системы"},
      {"unknown recipient", [](auto&, auto& m) { m.Recipients[1] = "nobody@unknown.school.ru"; },
       "почтовый сервер не принял адрес получателя (ответ сервера 550)"},
      {"host with a path", [](auto& c, auto&) { c.Host = "127.0.0.1/x"; },
       "неверное имя почтового сервера: 127.0.0.1/x"},
      {"host with a user", [](auto& c, auto&) { c.Host = "evil@127.0.0.1"; },
       "неверное имя почтового сервера: evil@127.0.0.1"},
      {"port 0", [](auto& c, auto&) { c.Port = 0; }, "неверный порт почтового сервера: 0"},
      {"no recipients", [](auto&, auto& m) { m.Recipients.clear(); },
       "не указан ни один получатель"},
      {"command in a recipient",
       [](auto&, auto& m) { m.Recipients[0] = "head@school.ru>\r\nRSET\r\nRCPT TO:<x@y.ru"; },
       "неверный адрес электронной почты: head@school.ru>\r\nRSET\r\nRCPT TO:<x@y.ru"},
      {"command after a name",
       [](auto&, auto& m) {
         // CR LF inside the brackets after a display name; the expected reason shows the text
         // between the first < and the last > taken as the address, for the address check to
         // refuse.
         m.Recipients = mail::ParseRecipients("Учитель <head@school.ru>\r\nRSET>"_a);
       },
       "неверный адрес электронной почты: head@school.ru>\r\nRSET"},
      {"command in the sender", [](auto&, auto& m) { m.FromAddress = "a@b.ru> SIZE=1"; },
       "неверный адрес электронной почты: a@b.ru> SIZE=1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mail::TSmtpClient client = ClientOf(server.Port());
    mail::TMailMessage message = Report(true);
    // Each case edits fresh copies, so exactly one thing is wrong at a time.
    c.change(client, message);
    try {
      client.Send(message);
      // Reached only when Send returned without throwing.
      ADD_FAILURE() << "sent";
    } catch (const mail::EMailError& e) {
      EXPECT_EQ(rtl::ToUtf8(e.Message()), c.reason);
      // Checked against the client's password, which some cases change, and against the account's
      // real one.
      EXPECT_EQ(e.Message().find(client.Password), std::string::npos) << e.Message();
      EXPECT_EQ(e.Message().find(kAccount.password), std::string::npos) << e.Message();
    }
  }
  // No case delivered mail, including those refused late in the exchange, such as the unknown
  // recipient.
  EXPECT_TRUE(server.Messages().empty());
  EXPECT_TRUE(tlsServer.Messages().empty());
}

// A server that cannot be reached ends the send within its bound: a refused port at once, a
// connect nobody takes after the 1500 ms connect time, a server that never greets after the
// reply time.
TEST(SmtpClientTest, UnreachableServerEndsWithinItsBound) {
  std::uint16_t silentPort = 0;
  // Backlog 0 and no accept: the connect completes but nothing is ever said, so the client waits
  // for a greeting.
  net::UniqueFd silent = net::testing::BindLoopback(silentPort, 0);
  std::uint16_t fullPort = 0;
  net::UniqueFd full = net::testing::BindLoopback(fullPort, 0);
  net::UniqueFd queued = net::testing::ConnectLoopback(fullPort);  // fills the accept queue
  struct Case {
    const char* what;
    std::uint16_t port;
    const char* reason;
  } cases[] = {{"refused", net::testing::FreeLoopbackPort(), "почтовый сервер недоступен"},
               {"connect not taken", fullPort, "почтовый сервер недоступен"},
               {"no greeting", silentPort, "почтовый сервер не ответил вовремя"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mail::TSmtpClient client = ClientOf(c.port);
    // With 1 s to wait for a reply, the slowest case is about 1.5 s of connect plus 1 s, well
    // under the 5 s bound below.
    client.ReplyTimeout = std::chrono::seconds(1);
    const auto start = Clock::now();
    try {
      client.Send(Report(true));
      ADD_FAILURE() << "sent";
    } catch (const mail::EMailError& e) {
      EXPECT_EQ(rtl::ToUtf8(e.Message()), c.reason);
    }
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
  }
}

}  // namespace
