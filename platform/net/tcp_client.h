// The blocking line client of the result messages: every SendLine is a connection of its own
// (connect, one line, shut down, close), never answered.
#pragma once

#include <chrono>
#include <string_view>

#include "rtl/text.h"

namespace net {

class TTcpClient {
 public:
  static constexpr std::chrono::milliseconds kDefaultTimeout{1500};

  rtl::AnsiString RemoteHost;  // dotted IPv4 address or host name; empty sends nothing
  rtl::AnsiString RemotePort;  // decimal text 1..65535; anything else fails the connection
  // Bounds the name lookup and the connect together, and every wait for room to send, so a
  // dead name server or a silent host cannot hold the caller for the system's much longer
  // time-outs.
  std::chrono::milliseconds Timeout = kDefaultTimeout;

  // Sends line + CR LF, bytes unchanged. Every failure is silent; the result tells whether the
  // whole line went out, which the programs do not need.
  bool SendLine(std::string_view line) const;
};

}  // namespace net
