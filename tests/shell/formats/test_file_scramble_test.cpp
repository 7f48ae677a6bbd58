#include "formats/test_file_scramble.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

std::string Scrambled(std::string bytes) {
  formats::TestFileScramble(bytes.data(), bytes.size());
  return bytes;
}

std::string RandomBytes(std::size_t size) {
  std::mt19937 random(static_cast<unsigned>(size));
  std::string bytes(size, '\0');
  for (auto& b : bytes) b = static_cast<char>(random());
  return bytes;
}

TEST(TestFileScramble, IsItsOwnInverseAndChangesTheBytes) {
  for (std::size_t size : {1u, 3u, 4u, 255u, 256u, 257u, 65535u, 65536u, 65537u, 70001u}) {
    const std::string plain = RandomBytes(size);
    const std::string once = Scrambled(plain);
    EXPECT_EQ(once.size(), size);
    EXPECT_NE(once, plain) << size;
    EXPECT_EQ(Scrambled(once), plain) << size;
  }
  EXPECT_EQ(Scrambled(""), "");
}

// The constants are part of the file format: every test file written so far depends on them.
TEST(TestFileScramble, KeyOfKnownLengths) {
  // Length 0x0105: k0 05, k1 01, k2 derived from 01, k3 = k0 ^ k2; position i adds i.
  EXPECT_EQ(Scrambled(std::string(0x105, '\0')).substr(0, 5),
            std::string("\x05\x00\x09\x0D\x01", 5));
  // Length 0xFF10: k1 FF uses every bit of the mask.
  EXPECT_EQ(Scrambled(std::string(0xFF10, '\0')).substr(0, 4), "\x10\xFE\xED\xFC");
}

TEST(TestFileScramble, KeyComesFromTheTwoLowBytesOfTheLength) {
  const std::string text = "[Questions]\r\nTypeTest=PSY\r\n";
  auto prefix = [&](std::size_t size) {
    std::string bytes = text + std::string(size - text.size(), '\n');
    return Scrambled(bytes).substr(0, text.size());
  };
  EXPECT_NE(prefix(text.size()), prefix(text.size() + 1));  // low byte differs
  EXPECT_NE(prefix(300), prefix(300 + 256));                // second byte differs
  EXPECT_EQ(prefix(300), prefix(300 + 65536));              // only higher bytes differ
}

TEST(TestFileScramble, PositionUsesItsLowByte) {
  const std::string zeros = Scrambled(std::string(1000, '\0'));
  for (std::size_t i = 0; i + 256 < zeros.size(); ++i) ASSERT_EQ(zeros[i], zeros[i + 256]) << i;
  EXPECT_NE(zeros.substr(0, 4), zeros.substr(4, 4));
}

}  // namespace
