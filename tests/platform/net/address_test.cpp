/*
 * Checks the address helpers through tables of inputs: ParsePort accepts only plain decimal digits
 * giving 1..65535, ResolveIPv4 takes four-part dotted addresses or names the resolver finds, and
 * ListenAddressOf gives back a numeric address as it is and an empty text for loopback or unusable
 * hosts.
 */
#include "net/address.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A label over 63 characters: the resolver refuses the name before asking any server.
const std::string kUnresolvable = std::string(64, 'x') + ".invalid";

// Leading zeros pass, so 03791 is 3791; signs, spaces, hex, trailing letters, 0 and overflow such
// as 65536 or 20 digits do not.
TEST(ParsePort, AcceptsDecimalTextOneToMax) {
  struct Case {
    const char* text;
    int port;
  } cases[] = {{"1", 1},    {"3791", 3791}, {"03791", 3791}, {"65535", 65535},
               {"", -1},    {"0", -1},      {"65536", -1},   {"99999999999999999999", -1},
               {"-1", -1},  {"+80", -1},    {" 80", -1},     {"80 ", -1},
               {"8 0", -1}, {"0x50", -1},   {"$50", -1},     {"abc", -1},
               {"80a", -1}};
  for (const Case& c : cases) {
    auto port = net::ParsePort(c.text);
    // -1 stands for a refused text, since an empty optional has no port to compare.
    EXPECT_EQ(port ? int(*port) : -1, c.port) << '"' << c.text << '"';
  }
}

TEST(ResolveIPv4, TakesDottedAddressesAndLooksUpNames) {
  struct Case {
    std::string host;
    const char* address;
  } cases[] = {{"127.0.0.1", "127.0.0.1"}, {"10.20.30.40", "10.20.30.40"},
               {"localhost", "127.0.0.1"}, {"", nullptr},
               {"1.2.3", nullptr},         {"127.0.0.1 ", nullptr},
               {"256.0.0.1", nullptr},     {"1host", nullptr},
               {kUnresolvable, nullptr}};
  for (const Case& c : cases) {
    auto address = net::ResolveIPv4(c.host);
    if (c.address == nullptr) {
      EXPECT_FALSE(address) << c.host;
    } else {
      ASSERT_TRUE(address) << c.host;
      EXPECT_EQ(net::DottedAddress(*address), c.address);
    }
  }
}

TEST(ListenAddressOf, FallsBackToEveryInterfaceForLoopbackOrFailure) {
  struct Case {
    std::string host;
    const char* listen;
  } cases[] = {{"192.168.5.7", "192.168.5.7"},  // numeric: given back without a lookup
               {"localhost", ""},
               {"127.0.1.1", ""},
               {kUnresolvable, ""},
               {"", ""}};
  for (const Case& c : cases) EXPECT_EQ(net::ListenAddressOf(c.host), c.listen) << c.host;
}

}  // namespace
