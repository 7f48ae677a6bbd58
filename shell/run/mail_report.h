// The e-mail report of a run: the file it carries, chosen by the test's kind and "Format" and
// written into a private folder of its own, and the mail that sends it.
#pragma once

#include <optional>
#include <string_view>

#include "rtl/stringlist.h"
#include "rtl/strings.h"
#include "rtl/text.h"

namespace run {

// What the protocol window writes a report file from: its lists, and the PSY range text as
// the memo holds it, which ends in no line end of its own.
struct ReportLists {
  const rtl::TStrings& report;       // Report
  const rtl::TStrings& hidden;       // Hide_Report
  const rtl::AnsiString& psyText;    // the text of psyreport
  const rtl::TStrings& scaleReport;  // MTestReport
};

struct MailFile {
  rtl::AnsiString name;  // test + "_" + taker + extension, as the recipient sees it
  rtl::AnsiString path;  // where it was written; empty when it could not be
};

// The report file of the test's kind and "Format", written into a new folder that only this
// user can enter (0700), never beside the program, where a taker's name would choose the
// path. Nothing when "Format" asks for no file.
std::optional<MailFile> WriteMailReportFile(const ReportLists& lists,
                                            const rtl::AnsiString& typeTest,
                                            const rtl::AnsiString& format,
                                            const rtl::AnsiString& testName,
                                            const rtl::AnsiString& taker);

// The test's mail settings, as the run's start read them.
struct MailSettings {
  rtl::AnsiString smtp;      // "smtp"
  rtl::AnsiString port;      // "port", integer text
  rtl::AnsiString account;   // "name"
  rtl::AnsiString password;  // "pass_email": goes to the server only, never into a text
  rtl::AnsiString to;        // "to_add", comma-separated
  rtl::AnsiString sender;    // SenderAddress
};

inline constexpr std::string_view kMailSubject = "Quivora - Report";

// Mails the report, with the file attached when it was written, and then removes the file
// and its folder. On failure the file stays, and the reason is given.
std::optional<rtl::AnsiString> SendReportByMail(const MailSettings& settings,
                                                const std::optional<MailFile>& file);

// What the taker is told when the mail did not go, with the file that was kept.
rtl::AnsiString MailFailedText(const rtl::AnsiString& reason, const std::optional<MailFile>& file);

}  // namespace run
