/*
 * Writes the file a mailed report carries and sends the mail. WriteMailReportFile chooses the text
 * by the test's kind and the file kind by "Format", writes it into a new private folder, and
 * returns its name with a path that stays empty when writing failed. SendReportByMail builds the
 * SMTP client and message from the settings, attaches the file when it still exists, and removes
 * the file and its folder only after a send that threw nothing. MailFailedText turns a returned
 * reason into the taker's message.
 */
#include "run/mail_report.h"

#include "formats/file_name_part.h"
#include "formats/protocol_files.h"
#include "formats/test_file_model.h"
#include "mail/smtp_client.h"
#include "rtl/convert.h"
#include "rtl/errors.h"
#include "rtl/files.h"

namespace run {

namespace key = formats::testfile;
namespace protocol = formats::protocol;
using rtl::AnsiString;

std::optional<MailFile> WriteMailReportFile(const ReportLists& lists, const AnsiString& typeTest,
                                            const AnsiString& format, const AnsiString& testName,
                                            const AnsiString& taker) {
  // Empty or "txt" gives a plain text file and "qvl" a protocol file; any other value writes
  // nothing and the mail goes without an attachment.
  const bool plain = format.empty() || format == key::kFormatTxt;
  if (!plain && format != key::kFormatQvl) return std::nullopt;
  // A PSY test sends the memo text as it is, a multi-scale test its scale report, and every other
  // kind the main report.
  const AnsiString text =
      typeTest == key::kPsyTest
          ? lists.psyText
          : protocol::ReportText(typeTest == key::kMultiScaleTest ? lists.scaleReport
                                                                  : lists.report);
  const AnsiString extension(plain ? protocol::kReportTextExtension
                                   : protocol::kProtocolFileExtension);
  MailFile file;
  // The name holds "_", so it is never a folder's "." or "..".
  file.name = formats::CleanFileNamePart(testName + "_" + taker + extension);
  AnsiString folder;
  // Errors are dropped here; path is set only after the write succeeds, so on any failure it stays
  // empty.
  const bool written = rtl::DropErrors([&] {
    folder = rtl::MakePrivateFolder("quivora-mail");
    const AnsiString path = folder + "/" + file.name;
    if (plain)
      protocol::WriteReportText(path, text);
    else if (typeTest == key::kMarketingTest)
      protocol::WriteMarketingProtocolFile(path, lists.report, lists.hidden);
    else
      protocol::WriteProtocolFile(path, text);
    file.path = path;
  });
  // A folder made before the write failed is removed again.
  if (!written && !folder.empty()) rtl::RemoveEmptyFolder(folder);
  // Returned even when writing failed, so the mail body still names the report.
  return file;
}

std::optional<AnsiString> SendReportByMail(const MailSettings& settings,
                                           const std::optional<MailFile>& file) {
  try {
    mail::TSmtpClient client;
    client.Host = settings.smtp;
    // A port that is no integer becomes a mail error, caught below like any send failure.
    if (!rtl::TryStrToInt(settings.port, client.Port))
      throw mail::EMailError(mail::InvalidPortReason(settings.port));
    client.Username = settings.account;
    client.Password = settings.password;

    mail::TMailMessage message;
    message.FromAddress = settings.sender;
    message.FromName = settings.sender;
    message.Recipients = mail::ParseRecipients(settings.to);
    message.Subject = AnsiString(kMailSubject);
    message.Body =
        "Здравствуйте! Отчёт находится в прикрепленном файле "_a + (file ? file->name : "");
    if (file && !file->path.empty() && rtl::FileExists(file->path))
      message.Attachment = mail::TAttachment{file->name, rtl::ReadWholeFile(file->path)};
    client.Send(message);
  } catch (const rtl::Exception& e) {
    // The reason goes back to the caller and the written file is left in place.
    return e.Message();
  }
  if (file && !file->path.empty()) {
    rtl::DeleteFile(file->path);
    const auto slash = file->path.rfind('/');
    // The text before the last slash is the private folder made for this file.
    rtl::RemoveEmptyFolder(file->path.substr(0, slash));
  }
  return std::nullopt;
}

AnsiString MailFailedText(const AnsiString& reason, const std::optional<MailFile>& file) {
  AnsiString text = "Отчёт не отправлен по электронной почте: "_a + reason;
  // The kept path is named only when the file was written.
  if (file && !file->path.empty()) text += "\r\nФайл отчёта сохранён: "_a + file->path;
  return text;
}

}  // namespace run
