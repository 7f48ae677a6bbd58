// The e-mail sender: one message with a text body and at most one attachment, over SMTP
// (libcurl) with AUTH LOGIN, STARTTLS whenever the server offers it, and bounded waits.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rtl/errors.h"
#include "rtl/text.h"

namespace mail {

// A send that did not go through. The message is the reason in Russian, for the taker; it never
// holds the password.
class EMailError : public rtl::Exception {
  using Exception::Exception;
};

struct TAttachment {
  rtl::AnsiString FileName;  // the name the recipient sees, without a folder
  std::string Bytes;
};

// Texts are Windows-1251; they travel as UTF-8, encoded for the headers they stand in.
struct TMailMessage {
  rtl::AnsiString FromAddress;
  rtl::AnsiString FromName;
  std::vector<rtl::AnsiString> Recipients;
  rtl::AnsiString Subject;
  rtl::AnsiString Body;
  std::optional<TAttachment> Attachment;
};

// The addresses of a list separated by "," or ";", each trimmed, empty ones dropped; an entry
// "Name <address>" gives its address.
std::vector<rtl::AnsiString> ParseRecipients(std::string_view list);

// The reason given for a port that is no number from 1 to 65535.
rtl::AnsiString InvalidPortReason(std::string_view port);

class TSmtpClient {
 public:
  static constexpr std::chrono::milliseconds kConnectTimeout{1500};
  static constexpr std::chrono::seconds kReplyTimeout{10};
  static constexpr std::chrono::milliseconds kTransferTimeout{60000};

  rtl::AnsiString Host;
  int Port = 25;
  rtl::AnsiString Username;
  rtl::AnsiString Password;
  // The connect, with the server's greeting; each later reply; the whole dialogue.
  std::chrono::milliseconds ConnectTimeout = kConnectTimeout;
  std::chrono::seconds ReplyTimeout = kReplyTimeout;  // whole seconds: what the library takes
  std::chrono::milliseconds TransferTimeout = kTransferTimeout;
  // Certificates trusted for STARTTLS; empty trusts the system's.
  std::string CaFile;

  // Connects, logs in, sends and quits. EMailError on any failure.
  void Send(const TMailMessage& message) const;
};

}  // namespace mail
