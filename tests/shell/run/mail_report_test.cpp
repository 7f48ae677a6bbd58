// The e-mail report: the file of each test kind and "Format" in its private folder, and the
// mail that carries it to a real SMTP server on loopback.
#include "run/mail_report.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "formats/protocol_files.h"
#include "rtl/files.h"
#include "support/loopback.h"
#include "support/smtp_server.h"

namespace {

using mail::testing::SmtpServer;
using rtl::AnsiString;

// Builds a list from UTF-8 literals, so Cyrillic lines arrive as the program's own strings.
rtl::TStringList ListOf(std::initializer_list<const char*> utf8) {
  rtl::TStringList list;
  for (const char* line : utf8) list.Add(rtl::FromUtf8(line));
  return list;
}

// Holds sample lists for each report kind; Get passes them in the order report, hidden, PSY text,
// scales.
struct Lists {
  rtl::TStringList report = ListOf({"Результаты", "Вопрос № 1 = верно ( 100% ) [1]"});
  rtl::TStringList hidden = ListOf({"скрыто"});
  AnsiString psy = rtl::FromUtf8("Диапазон 1. Устойчивость");
  rtl::TStringList scales = ListOf({"Шкала = 3"});
  run::ReportLists Get() const { return {report, hidden, psy, scales}; }
};

// The part of the path before the last "/", which is the private folder holding the file.
std::string FolderOf(const AnsiString& path) { return path.substr(0, path.rfind('/')); }

// Deletes a file a test kept. A missing result or empty path is ignored, and the folder is removed
// only if it is empty.
void Remove(const std::optional<run::MailFile>& file) {
  if (!file || file->path.empty()) return;
  rtl::DeleteFile(file->path);
  rtl::RemoveEmptyFolder(FolderOf(file->path));
}

// The kind picks the text. An empty or other kind, such as "MARKETING" with TXT, gives the report;
// "PSY" gives the range text and "M" the scales. With "QVL" the text is wrapped by
// ProtocolFileBytes and the name ends in ".qvl"; empty or "TXT" gives a plain ".txt". The "/" in
// "Иванов/Пётр" becomes "_", so the name stays a single file.
TEST(WriteMailReportFile, WritesTheListOfTheKindInTheFormatIntoAPrivateFolder) {
  const Lists lists;
  namespace protocol = formats::protocol;
  const AnsiString report = protocol::ReportText(lists.report);
  const AnsiString scales = protocol::ReportText(lists.scales);
  // The PSY range text is written as it stands, without a line end after it.
  struct Case {
    const char* kind;
    const char* format;
    const char* name;  // UTF-8: the "/" of the name cleaned
    AnsiString bytes;
  } cases[] = {
      {"", "", "Физика_Иванов_Пётр.txt", report},
      {"", "TXT", "Физика_Иванов_Пётр.txt", report},
      {"", "QVL", "Физика_Иванов_Пётр.qvl", protocol::ProtocolFileBytes(report)},
      {"PSY", "", "Физика_Иванов_Пётр.txt", lists.psy},
      {"PSY", "TXT", "Физика_Иванов_Пётр.txt", lists.psy},
      {"PSY", "QVL", "Физика_Иванов_Пётр.qvl", protocol::ProtocolFileBytes(lists.psy)},
      {"M", "", "Физика_Иванов_Пётр.txt", scales},
      {"M", "QVL", "Физика_Иванов_Пётр.qvl", protocol::ProtocolFileBytes(scales)},
      {"MARKETING", "TXT", "Физика_Иванов_Пётр.txt", report},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + c.format);
    const auto file =
        run::WriteMailReportFile(lists.Get(), c.kind, c.format, "Физика"_a, "Иванов/Пётр"_a);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->name, rtl::FromUtf8(c.name));
    EXPECT_EQ(file->path, FolderOf(file->path) + "/" + file->name);
    EXPECT_EQ(rtl::ReadWholeFile(file->path), c.bytes);
    // The folder must be readable only by its owner, mode 0700, and must not be the application
    // folder.
    struct stat st {};
    ASSERT_EQ(stat(rtl::SystemPath(FolderOf(file->path)).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_NE(FolderOf(file->path), rtl::AppDir());
    Remove(file);
  }
  // For a survey in QVL only the name and a non-empty file are checked.
  const auto survey = run::WriteMailReportFile(lists.Get(), "MARKETING", "QVL", "T", "N");
  ASSERT_TRUE(survey);
  EXPECT_EQ(survey->name, "T_N.qvl");
  EXPECT_FALSE(rtl::ReadWholeFile(survey->path).empty());
  Remove(survey);
  // Format names are case sensitive: "txt" and the unknown "HTML" both give no file.
  EXPECT_FALSE(run::WriteMailReportFile(lists.Get(), "", "txt", "T", "N"));
  EXPECT_FALSE(run::WriteMailReportFile(lists.Get(), "", "HTML", "T", "N"));
}

class SendReportByMail : public ::testing::Test {
 protected:
  // Fields are, in order, host, port, user, password, recipients and sender. The two
  // comma-separated recipients each get their own RCPT TO, and the sender is also used as the From
  // display name.
  run::MailSettings SettingsFor(std::uint16_t port) const {
    return {"127.0.0.1",
            std::to_string(port),
            "teacher",
            "s3cret-pass",
            "head@school.ru, exam@school.ru",
            "teacher@0.0.1"};
  }
  Lists lists_;
};

// Success returns an empty optional. The one message names the file in its body and attaches it
// with the report text. Afterwards both the file and its private folder are gone.
TEST_F(SendReportByMail, SendsTheReportFileAndRemovesIt) {
  SmtpServer server({"teacher", "s3cret-pass"}, false);
  const auto file = run::WriteMailReportFile(lists_.Get(), "", "", "Физика"_a, "Иванов Пётр"_a);
  ASSERT_TRUE(file);
  EXPECT_EQ(run::SendReportByMail(SettingsFor(server.Port()), file), std::nullopt);
  const auto received = server.Messages();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].summary,
            "auth: LOGIN teacher\n"
            "tls: no\n"
            "mail-from: teacher@0.0.1\n"
            "rcpt-to: head@school.ru\n"
            "rcpt-to: exam@school.ru\n"
            "from: \"teacher@0.0.1\" <teacher@0.0.1>\n"
            "to: head@school.ru, exam@school.ru\n"
            "subject: Quivora - Report\n"
            "body: Здравствуйте! Отчёт находится в прикрепленном файле Физика_Иванов Пётр.txt\n"
            "attachment: Физика_Иванов Пётр.txt\n");
  EXPECT_EQ(received[0].attachment, formats::protocol::ReportText(lists_.report));
  EXPECT_FALSE(rtl::FileExists(file->path));
  EXPECT_FALSE(rtl::DirectoryExists(FolderOf(file->path)));
}

// With no file, the body keeps the space where the name would go, and no attachment line appears.
TEST_F(SendReportByMail, WithoutAFileTheBodyGoesAlone) {
  SmtpServer server({"teacher", "s3cret-pass"}, false);
  EXPECT_EQ(run::SendReportByMail(SettingsFor(server.Port()), std::nullopt), std::nullopt);
  const auto received = server.Messages();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_NE(
      received[0].summary.find("body: Здравствуйте! Отчёт находится в прикрепленном файле \n"),
      std::string::npos);
  EXPECT_EQ(received[0].summary.find("attachment:"), std::string::npos);
}

// Each failure returns its reason in words: a port that is not a number is quoted back, and a free
// port with nothing listening gives the unreachable text. The file stays on disk so the user can
// be told where it is.
TEST_F(SendReportByMail, AFailedSendKeepsTheFileAndSaysWhy) {
  const auto file = run::WriteMailReportFile(lists_.Get(), "", "", "Физика"_a, "Иванов"_a);
  ASSERT_TRUE(file);
  struct Case {
    AnsiString port;
    AnsiString reason;
  } cases[] = {{"x", "неверный порт почтового сервера: x"_a},
               {std::to_string(net::testing::FreeLoopbackPort()), "почтовый сервер недоступен"_a}};
  for (const auto& [port, expected] : cases) {
    run::MailSettings settings = SettingsFor(0);
    settings.port = port;
    const auto reason = run::SendReportByMail(settings, file);
    ASSERT_TRUE(reason);
    EXPECT_EQ(*reason, expected);
    // The password from the settings must not appear in the reason text.
    EXPECT_EQ(reason->find("s3cret-pass"), std::string::npos);
    EXPECT_TRUE(rtl::FileExists(file->path));
    // The message joins a fixed lead, the reason, a CRLF, and the path of the kept file.
    const AnsiString told = run::MailFailedText(*reason, file);
    EXPECT_EQ(told, "Отчёт не отправлен по электронной почте: "_a + *reason +
                        "\r\nФайл отчёта сохранён: "_a + file->path);
  }
  Remove(file);
}

}  // namespace
