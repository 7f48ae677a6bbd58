/*
 * Turns text hosts and ports into IPv4 values. ParsePort checks a port number. ResolveIPv4 parses
 * a dotted address directly or looks a name up, optionally within a time limit on a helper thread.
 * ListenAddressOf picks the address a server binds for a host name. Failure shows as an empty
 * optional or empty text, never as an exception.
 */
#include "net/address.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <climits>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

namespace net {
namespace {

// Only the first entry of the system's answer is used; the list is freed before returning.
std::optional<in_addr> FirstIPv4OfName(const char* name) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(name, nullptr, &hints, &found) != 0 || found == nullptr) return std::nullopt;
  std::optional<in_addr> first;
  if (found->ai_family == AF_INET && found->ai_addr != nullptr)
    first = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
  freeaddrinfo(found);
  return first;
}

// The system's lookup has no time limit of its own, so a bounded one runs it on a thread and
// stops waiting at the time-out; the thread and what it shares end when the lookup does.
std::optional<in_addr> FirstIPv4OfNameWithin(const rtl::AnsiString& name,
                                             std::chrono::milliseconds timeout) {
  // Shared through a shared_ptr, so it lives on if the caller stops waiting first; the name is
  // copied in so the thread never refers to the caller's text.
  struct Lookup {
    std::string name;
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::optional<in_addr> address;
  };
  auto lookup = std::make_shared<Lookup>();
  lookup->name = name;
  try {
    std::thread([lookup] {
      std::optional<in_addr> address = FirstIPv4OfName(lookup->name.c_str());
      std::lock_guard lock(lookup->mutex);
      lookup->address = address;
      lookup->done = true;
      lookup->ended.notify_one();
    }).detach();
  } catch (const std::system_error&) {
    return std::nullopt;  // no thread to be had: as a failed lookup
  }
  std::unique_lock lock(lookup->mutex);
  // The predicate covers spurious wake-ups and a lookup that finished before the wait began; after
  // a time-out, the thread's later result goes with the last reference.
  if (!lookup->ended.wait_for(lock, timeout, [&] { return lookup->done; })) return std::nullopt;
  return lookup->address;
}

bool IsLoopback(in_addr address) { return (ntohl(address.s_addr) >> 24) == 127; }

}  // namespace

std::optional<std::uint16_t> ParsePort(std::string_view text) {
  if (text.empty()) return std::nullopt;
  unsigned long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned long>(c - '0');
    // Checked after each digit, so a long digit string cannot overflow; "65536" fails on its last
    // digit, while "080" gives 80.
    if (value > 65535) return std::nullopt;
  }
  if (value == 0) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

std::optional<in_addr> ResolveIPv4(const rtl::AnsiString& host,
                                   std::optional<std::chrono::milliseconds> timeout) {
  if (host.empty()) return std::nullopt;
  if (host[0] >= '0' && host[0] <= '9') {
    in_addr address{};
    if (inet_pton(AF_INET, host.c_str(), &address) != 1) return std::nullopt;
    return address;
  }
  if (timeout) return FirstIPv4OfNameWithin(host, *timeout);
  return FirstIPv4OfName(host.c_str());
}

rtl::AnsiString DottedAddress(in_addr address) {
  char text[INET_ADDRSTRLEN] = {};
  if (inet_ntop(AF_INET, &address, text, sizeof text) == nullptr) return {};
  return text;
}

rtl::AnsiString ListenAddressOf(const rtl::AnsiString& hostName) {
  if (hostName.empty()) return {};
  std::optional<in_addr> first = FirstIPv4OfName(hostName.c_str());
  if (!first || IsLoopback(*first)) return {};
  return DottedAddress(*first);
}

rtl::AnsiString LocalListenAddress() {
  char name[HOST_NAME_MAX + 1] = {};
  // One byte short of the zeroed buffer, so the name keeps its terminating zero even when cut.
  if (gethostname(name, sizeof name - 1) != 0) return {};
  return ListenAddressOf(name);
}

}  // namespace net
