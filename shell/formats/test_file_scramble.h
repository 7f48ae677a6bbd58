// The byte transform of a whole test file. It is its own inverse: the key depends only on the
// length, which the transform does not change.
#pragma once

#include <cstddef>
#include <cstdint>

namespace formats {

// Constants of the test-file format, shared by every reader and by the tool that writes tests.
inline constexpr std::uint8_t kTestScrambleMask = 0x6D;
inline constexpr std::uint8_t kTestScrambleMultiplier = 0x0B;

// Scrambles (or unscrambles) size bytes in place.
void TestFileScramble(char* data, std::size_t size);

}  // namespace formats
