// A TCP connect bounded in time, shared by the line client and the mail sender, so that a
// silent host cannot hold the caller for the system's much longer connect time-out.
#pragma once

#include <netinet/in.h>

#include <chrono>

#include "net/unique_fd.h"

namespace net {

// A connected non-blocking socket, or an invalid one when the connect fails or is not done
// within timeout.
UniqueFd ConnectWithin(const sockaddr_in& to, std::chrono::milliseconds timeout);

// Waits until the socket can take bytes; false on time-out or error.
bool WaitWritable(int fd, std::chrono::steady_clock::time_point deadline);

}  // namespace net
