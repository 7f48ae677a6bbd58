#include "run/live_result_sender.h"

namespace run {

void SendLiveResultMessage(const net::TTcpClient& client, std::string_view text) {
  // The shell never learns whether the server heard it.
  client.SendLine(text);
}

}  // namespace run
