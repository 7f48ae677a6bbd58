// Addresses and ports as the programs keep them: text from "settings.ini", "ServerSettings.ini"
// or a window field. Only IPv4 is spoken.
#pragma once

#include <netinet/in.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

#include "rtl/text.h"

namespace net {

// Decimal digits only, 1 to 65535; anything else (blanks, signs, hex, empty text) is no port.
std::optional<std::uint16_t> ParsePort(std::string_view text);

// A host that starts with a digit is a dotted IPv4 address; any other is a name resolved to
// its first IPv4 address. Empty text, a malformed address and a failed lookup give nothing.
// With a timeout, a lookup that has not ended by then gives nothing too: a dead name server
// holds the caller no longer than that (the lookup itself ends later on a thread of its own).
std::optional<in_addr> ResolveIPv4(const rtl::AnsiString& host,
                                   std::optional<std::chrono::milliseconds> timeout = {});

rtl::AnsiString DottedAddress(in_addr address);

// The address a server listens on for a host name: its first IPv4 address as dotted text, or
// empty text (every interface) when the lookup fails or gives a loopback address, which would
// hide the server from the other machines of the classroom.
rtl::AnsiString ListenAddressOf(const rtl::AnsiString& hostName);

// ListenAddressOf the machine's own host name.
rtl::AnsiString LocalListenAddress();

}  // namespace net
