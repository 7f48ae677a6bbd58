// The client against a name server that never answers: the test process moves into network
// and mount namespaces of its own, where the only name server is a silent socket on its own
// loopback, so no query leaves the machine (nor this process's namespaces).
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "net/tcp_client.h"
#include "net/unique_fd.h"

namespace {

using Clock = std::chrono::steady_clock;

bool BringLoopbackUp() {
  net::UniqueFd fd(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  ifreq request{};
  std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
  if (!fd.Valid() || ioctl(fd.Get(), SIOCGIFFLAGS, &request) != 0) return false;
  request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
  return ioctl(fd.Get(), SIOCSIFFLAGS, &request) == 0;
}

// The resolver's configuration of this process's mount namespace alone: the name server is
// 127.0.0.1, asked twice with 3 s each, so an unbounded lookup takes 6 s.
bool UseLoopbackNameServer(const std::string& configFile) {
  std::FILE* file = std::fopen(configFile.c_str(), "w");
  if (!file) return false;
  std::fputs("nameserver 127.0.0.1\noptions timeout:3 attempts:2\n", file);
  std::fclose(file);
  // Private first, so that the bind below cannot reach the machine's own namespace.
  return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         mount(configFile.c_str(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr) == 0;
}

// A name server that takes queries and never answers.
net::UniqueFd SilentNameServer() {
  net::UniqueFd fd(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = htons(53);
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (!fd.Valid() || bind(fd.Get(), reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) return {};
  return fd;
}

bool Readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, 0) > 0;
}

TEST(DeadNameServer, AHostNameHoldsTheSenderNoLongerThanTheConnectBound) {
  if (unshare(CLONE_NEWNS | CLONE_NEWNET) != 0)
    GTEST_SKIP() << "no namespaces of its own for this process: " << std::strerror(errno);
  char folder[] = "/tmp/dead-name-server-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string config = std::string(folder) + "/resolv.conf";
  ASSERT_TRUE(BringLoopbackUp());
  ASSERT_TRUE(UseLoopbackNameServer(config)) << std::strerror(errno);
  net::UniqueFd nameServer = SilentNameServer();
  ASSERT_TRUE(nameServer.Valid());

  net::TTcpClient client;
  client.RemoteHost = "server.classroom";
  client.RemotePort = "3791";
  client.Timeout = std::chrono::milliseconds(300);
  const Clock::time_point start = Clock::now();
  EXPECT_FALSE(client.SendLine("17915" + "Иванов"_a));
  const auto held = Clock::now() - start;

  EXPECT_LT(held, std::chrono::milliseconds(1500));
  EXPECT_TRUE(Readable(nameServer.Get())) << "the lookup never asked the silent name server";
  std::remove(config.c_str());
  rmdir(folder);
}

}  // namespace
