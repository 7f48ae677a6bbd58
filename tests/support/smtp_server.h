// A real SMTP server (aiosmtpd) on loopback, started by the fixture on a free port and
// stopped with it, and what it received.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "rtl/files.h"

namespace mail::testing {

class SmtpServer {
 public:
  struct Account {
    std::string user;
    std::string password;
  };
  struct Received {
    std::string summary;     // UTF-8 lines as the server decoded them (see smtp_server.py)
    std::string attachment;  // the attachment's bytes
  };

  // With starttls the server offers STARTTLS with a certificate of its own, trusted through
  // CaFile(), and takes AUTH only after it.
  SmtpServer(Account account, bool starttls);
  SmtpServer(const SmtpServer&) = delete;
  SmtpServer& operator=(const SmtpServer&) = delete;
  ~SmtpServer();

  std::uint16_t Port() const { return port_; }
  std::string CaFile() const;
  // Every message received so far, in order.
  std::vector<Received> Messages() const;

 private:
  rtl::PrivateTempFolder folder_{"quivora-smtp-test"};
  pid_t pid_ = -1;
  std::uint16_t port_ = 0;
};

}  // namespace mail::testing
