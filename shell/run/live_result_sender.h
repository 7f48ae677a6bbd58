// Sending one result message of a live test to the testing server.
#pragma once

#include <string_view>

#include "net/tcp_client.h"

namespace run {

// text + CR LF on a connection of its own. With no server host nothing is attempted; every
// failure is silent, the message is lost and the run goes on.
void SendLiveResultMessage(const net::TTcpClient& client, std::string_view text);

}  // namespace run
