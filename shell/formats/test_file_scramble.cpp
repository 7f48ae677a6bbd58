/*
 * XORs each byte of a test file with a four-byte key built from the file length, and with the low
 * byte of that byte's own index.
 */
#include "formats/test_file_scramble.h"

namespace formats {

void TestFileScramble(char* data, std::size_t size) {
  // Only the two low bytes of the length enter the key.
  const auto length = static_cast<std::uint32_t>(size);
  const auto k0 = static_cast<std::uint8_t>(length);
  const auto k1 = static_cast<std::uint8_t>(length >> 8);
  const auto masked = static_cast<std::uint8_t>(k1 & kTestScrambleMask);
  // For size 300 (0x012C): k0 is 0x2C, k1 is 0x01, masked is 0x01, k2 is 0x0B and k3 is 0x27.
  const auto k2 = static_cast<std::uint8_t>(masked | (masked * kTestScrambleMultiplier));
  const auto k3 = static_cast<std::uint8_t>(k0 ^ k2);
  const std::uint8_t key[4] = {k0, k1, k2, k3};
  for (std::size_t i = 0; i < size; ++i)
    data[i] = static_cast<char>(static_cast<std::uint8_t>(data[i]) ^ key[i % 4] ^
                                static_cast<std::uint8_t>(i));
}

}  // namespace formats
