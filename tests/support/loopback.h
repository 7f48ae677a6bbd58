// Raw loopback sockets for the tests: the far ends that the client and the server talk to.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "net/unique_fd.h"

namespace net::testing {

// A socket bound to 127.0.0.1 on a port the system chooses; listening when backlog >= 0.
UniqueFd BindLoopback(std::uint16_t& port, int backlog);
// A port that was free a moment ago, for a server that must be given one as text.
std::uint16_t FreeLoopbackPort();
std::string PortText(std::uint16_t port);

// Accepts one connection (waiting at most 30 s); invalid on time-out.
UniqueFd AcceptOne(int listener);
// Every byte up to the end of the stream (at most 30 s).
std::string ReadToEnd(int fd);
// True when the peer ends the connection (end of stream or reset) within 30 s.
bool PeerCloses(int fd);

// A blocking connection to 127.0.0.1:port that sends bytes as given.
UniqueFd ConnectLoopback(std::uint16_t port);
void SendRaw(int fd, std::string_view bytes);

}  // namespace net::testing
