/*
 * Tests the sz8 string format, which writes text followed by zero bytes up to the next multiple of
 * eight strictly above its length, so at least one zero always follows it. Reading takes whole
 * eight-byte blocks until one ends in a zero byte. On any failure the read returns 0, prints
 * nothing and puts the stream back where it was. A failed write is reported.
 */
#include "zandril.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/error_lines.h"

namespace {

using namespace std::string_literals;

// A real file holding the given bytes, positioned at its start.
FILE* FileWith(const std::string& bytes) {
  FILE* f = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::rewind(f);
  return f;
}

std::string Contents(FILE* f) {
  // Sizes the buffer from the current position, so right after a write it returns exactly the
  // bytes written.
  std::string bytes(static_cast<size_t>(std::ftell(f)), '\0');
  std::rewind(f);
  EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), f), bytes.size());
  return bytes;
}

TEST(Sz8, WritePadsToTheNextMultipleOfEightAboveTheLength) {
  struct Case {
    std::string text, bytes;
  } cases[] = {
      {"", "\0\0\0\0\0\0\0\0"s},
      {"a", "a\0\0\0\0\0\0\0"s},
      {"[abcde]", "[abcde]\0"s},
      {"[abcdef]", "[abcdef]\0\0\0\0\0\0\0\0"s},
      {std::string(55, 'n'), std::string(55, 'n') + "\0"s},
  };
  for (const Case& c : cases) {
    FILE* f = std::tmpfile();
    EXPECT_EQ(sz8_write(f, c.text.c_str()), 1);
    EXPECT_EQ(Contents(f), c.bytes) << c.text;
    std::fclose(f);
  }
}

TEST(Sz8, ReadTakesOneStringOrLeavesTheStreamWhereItWas) {
  const std::string seven_open_blocks = std::string(56, 'k') + "\0"s;  // the eighth block ends
  struct Case {
    std::string bytes;
    int32_t length;
    std::string text;
    long position;
  } cases[] = {
      {"abc\0\0\0\0\0rest"s, 3, "abc", 8},
      {"abcdefgh\0\0\0\0\0\0\0\0"s, 8, "abcdefgh", 16},
      {std::string(55, 'n') + "\0"s, 55, std::string(55, 'n'), 56},
      {"ab\0defgh"
       "ij\0\0\0\0\0\0"s,
       2, "ab", 16},                                           // text ends at the first zero byte
      {std::string(56, 'n') + "\0\0\0\0\0\0\0\0"s, 0, "", 0},  // 56 characters: too long
      {seven_open_blocks, 0, "", 0},
      {std::string(200, 'k'), 0, "", 0},  // never ends
      {"abc"s, 0, "", 0},                 // short block
      {"abcdefgh"
       "ij"s,
       0, "", 0},
      {"\0\0\0\0\0\0\0\0"s, 0, "", 0},  // empty string
      {""s, 0, "", 0},
  };
  // Only a block's last byte ends the string. In the case "ab\0defgh" the first block ends in 'h',
  // so reading goes on to 16, yet the text is still cut at the first zero, giving "ab".
  for (const Case& c : cases) {
    // With the eight-byte prefix, a failed read must return the stream to 8, not to 0, which shows
    // it restores its own starting point.
    FILE* f = FileWith("before.\0"s + c.bytes);  // the string starts in mid-stream
    std::fseek(f, 8, SEEK_SET);
    char text[SZ8_LONGEST + 1] = "untouched";
    std::string lines = PrintedBy([&] { EXPECT_EQ(sz8_read(f, text), c.length) << c.bytes; });
    EXPECT_EQ(lines, "");
    EXPECT_EQ(std::ftell(f), 8 + c.position) << c.bytes;
    EXPECT_EQ(std::string(text), c.length ? c.text : "untouched") << c.bytes;
    std::fseek(f, 8, SEEK_SET);
    // A null buffer still yields the length, so a caller can measure a string without storing it.
    EXPECT_EQ(sz8_read(f, nullptr), c.length) << c.bytes;
    std::fclose(f);
  }
}

TEST(Sz8, FailedWriteReportsTheCall) {
  FILE* f = std::fopen("/dev/full", "wb");
  ASSERT_NE(f, nullptr);
  // /dev/full refuses every write; turning off buffering makes fwrite itself fail instead of a
  // later flush.
  std::setvbuf(f, nullptr, _IONBF, 0);
  EXPECT_EQ(PrintedBy([&] { EXPECT_EQ(sz8_write(f, "[key]"), 0); }),
            "sz8.cpp:N:\t\tsz8_write: fwrite\nsz8.cpp:N:\tsz8_write.\n");
  std::fclose(f);
}

}  // namespace
