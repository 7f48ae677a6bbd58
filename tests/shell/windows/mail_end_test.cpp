// The e-mail report of a run, through the real windows and a real SMTP server on loopback.
#include <string>

#include "formats/protocol_files.h"
#include "support/loopback.h"
#include "support/run_fixture.h"
#include "support/smtp_server.h"

namespace shell::testing {
namespace {

using mail::testing::SmtpServer;

// Points the run's mail settings at a loopback port, with the same login and password that each
// SmtpServer here is built with. extraKeys go into [Questions] before the only question, a typed
// one whose right answer is "да".
std::string MailedTest(int port, const std::string& extraKeys) {
  return "[Questions]\nsend_on=1\nsmtp=127.0.0.1\nport=" + std::to_string(port) +
         "\nname=teacher\npass_email=s3cret-pass\nto_add=head@school.ru\n" + extraKeys +
         "[В1]\nVopros=Первый?\nTypeOtvet=1\nTrueOtvet=да\n";
}

class MailEndTest : public RunTest {
 protected:
  // A right answer and Next on the only question end the run, which brings up form4 and the
  // sending of the report.
  void AnswerAndEnd() {
    form3().otvet->Text = "да"_a;
    form3().Next->Click();
  }
};

// The attachment must equal ReportText of the report as form4 lists it. No box may say the report
// was not sent.
TEST_F(MailEndTest, TheNormalEndMailsTheReportOfTheTestsFormat) {
  SmtpServer server({"teacher", "s3cret-pass"}, false);
  OpenAndStart(MailedTest(server.Port(), "Format=TXT\n"));
  AnswerAndEnd();
  ASSERT_TRUE(form4().Visible());
  EXPECT_TRUE(form4().exitbutton->Enabled());
  const auto received = server.Messages();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_NE(received[0].summary.find("subject: Quivora - Report\n"), std::string::npos);
  EXPECT_NE(received[0].summary.find("rcpt-to: head@school.ru\n"), std::string::npos);
  EXPECT_NE(received[0].summary.find("attachment: t_Иванов.txt\n"), std::string::npos);
  EXPECT_EQ(received[0].attachment, formats::protocol::ReportText(*form4().Report->Items));
  for (const auto& box : dialogs->Boxes())
    EXPECT_EQ(box.text.find("Отчёт не отправлен"_a), std::string::npos) << rtl::ToUtf8(box.text);
}

// For a PSY test the attachment is the text of the matching range. "Спокойный#характер." must
// arrive as "Спокойныйхарактер.", with the '#' dropped and no line end put in its place.
TEST_F(MailEndTest, APsyTestMailsItsRangeTextWithoutALineEnd) {
  SmtpServer server({"teacher", "s3cret-pass"}, false);
  OpenAndStart(MailedTest(server.Port(), "TypeTest=PSY\n[Diapazon]\n0-10=Спокойный#характер.\n"));
  AnswerAndEnd();
  ASSERT_TRUE(form4().psyreport->Visible());
  const auto received = server.Messages();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].attachment, rtl::FromUtf8("Спокойныйхарактер."));
}

// Nothing listens on the free port, so sending fails. Exactly one warning box with the fixed
// prefix must appear, none of them may quote the password, and the end window still enables its
// exit.
TEST_F(MailEndTest, AMailThatDoesNotGoIsToldAndTheRunStillEnds) {
  OpenAndStart(MailedTest(net::testing::FreeLoopbackPort(), ""));
  AnswerAndEnd();
  ASSERT_TRUE(form4().Visible());
  EXPECT_TRUE(form4().exitbutton->Enabled());
  int told = 0;
  for (const auto& box : dialogs->Boxes()) {
    if (box.text.rfind("Отчёт не отправлен по электронной почте: "_a, 0) != 0) continue;
    ++told;
    EXPECT_EQ(box.text.find("s3cret-pass"), std::string::npos);
    EXPECT_EQ(box.kind, ui::BoxKind::Warning);
  }
  EXPECT_EQ(told, 1);
}

// Ticks are driven by hand, at most 61, and stop as soon as RunFinished is set. A run that ends on
// time-out must send nothing.
TEST_F(MailEndTest, ATimedOutRunMailsNothing) {
  SmtpServer server({"teacher", "s3cret-pass"}, false);
  OpenAndStart(MailedTest(server.Port(), "GeneralTime=da\nTime=1\n"));
  for (int tick = 0; tick < 61 && !state().RunFinished; ++tick) form3().Timer->Tick();
  ASSERT_TRUE(state().RunFinished);
  EXPECT_TRUE(server.Messages().empty());
}

}  // namespace
}  // namespace shell::testing
