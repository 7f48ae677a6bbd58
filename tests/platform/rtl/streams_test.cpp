/*
 * Tests the rtl stream classes: memory streams with their seek, read, write, resize and copy
 * rules, file streams with positions past 32 bits and open checks, and whole-file saves and loads.
 * The calls that need a full count, ReadBuffer and CopyFrom, throw EReadError where Read just
 * returns fewer bytes.
 */
#include "rtl/streams.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

class StreamFiles : public testing::Test {
 protected:
  void SetUp() override {
    // The folder is named by process id, so each running test process has its own.
    dir_ = fs::path(testing::TempDir()) / ("streams_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  rtl::AnsiString Name(const char* utf8) { return rtl::FromUtf8((dir_ / utf8).string()); }
  fs::path dir_;
};

TEST(MemoryStream, ReadWriteSeekAndFullCountReads) {
  rtl::TMemoryStream m;
  m.WriteBuffer("hello world");
  EXPECT_EQ(m.Size(), 11);
  // Size 11 minus 5 gives position 6, the start of "world".
  EXPECT_EQ(m.Seek(-5, rtl::SeekOrigin::End), 6);
  char buf[8] = {};
  EXPECT_EQ(m.Read(buf, 8), 5);  // a short read is no error
  EXPECT_EQ(std::string(buf, 5), "world");
  m.SetPosition(6);
  // From position 6 only 5 bytes remain, so asking for 6 throws instead of reading short.
  EXPECT_THROW(m.ReadBuffer(buf, 6), rtl::EReadError);
  EXPECT_THROW(m.Seek(-1, rtl::SeekOrigin::Begin), rtl::EReadError);
  m.SetPosition(13);  // writing past the end fills the gap with zeros
  m.WriteBuffer("!");
  // Bytes 11 and 12 are the zero gap, making the size 14.
  EXPECT_EQ(m.Bytes(), std::string("hello world\0\0!", 14));
  m.SetSize(5);
  // Shrinking below the position pulls the position back to the new end, from 14 to 5.
  EXPECT_EQ(m.Position(), 5);
  EXPECT_EQ(m.Bytes(), "hello");
}

TEST(MemoryStream, CopyFromTakesTheAskedPartOrTheWhole) {
  rtl::TMemoryStream source, target;
  source.WriteBuffer("0123456789");
  source.SetPosition(2);
  // The copy starts at the source's current position 2.
  EXPECT_EQ(target.CopyFrom(source, 3), 3);
  EXPECT_EQ(target.Bytes(), "234");
  EXPECT_EQ(target.CopyFrom(source, 0), 10);  // whole source, from its start
  // The whole source is added at the target's position 3, after "234".
  EXPECT_EQ(target.Bytes(), "2340123456789");
  source.SetPosition(8);
  // Only 2 bytes remain after position 8, so a count of 5 throws.
  EXPECT_THROW(target.CopyFrom(source, 5), rtl::EReadError);
}

TEST_F(StreamFiles, FileStreamKeepsPositionsBeyondFourGigabytes) {
  // Five GiB plus 3, which is 5368709123, a position 32 bits cannot hold.
  const std::int64_t far = (std::int64_t{5} << 30) + 3;
  {
    rtl::TFileStream f(Name("большой.bin"), rtl::FileMode::Create);
    f.Seek(far, rtl::SeekOrigin::Begin);
    f.WriteBuffer("tail");
    // Seeking past the end and writing grows the file to far + 4.
    EXPECT_EQ(f.Size(), far + 4);
  }
  rtl::TFileStream f(Name("большой.bin"), rtl::FileMode::OpenRead);
  EXPECT_EQ(f.Seek(-4, rtl::SeekOrigin::End), far);
  char buf[4];
  f.ReadBuffer(buf, 4);
  EXPECT_EQ(std::string(buf, 4), "tail");
  // The read position is at the end, so even one byte throws.
  EXPECT_THROW(f.ReadBuffer(buf, 1), rtl::EReadError);
  EXPECT_THROW(f.WriteBuffer("x"), rtl::EWriteError);  // opened for reading only
}

TEST_F(StreamFiles, OpeningOnlyRegularFiles) {
  EXPECT_THROW(rtl::TFileStream(Name("missing"), rtl::FileMode::OpenRead), rtl::EFOpenError);
  EXPECT_THROW(rtl::TFileStream(rtl::FromUtf8(dir_.string()), rtl::FileMode::OpenRead),
               rtl::EFOpenError);
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  EXPECT_THROW(rtl::TFileStream(Name("fifo"), rtl::FileMode::OpenRead),
               rtl::EFOpenError);  // and no hang
  // Whole-file loads (test files, lists, INI files) take the same way.
  rtl::TMemoryStream m;
  // LoadFromFile refuses a folder and a FIFO just as the constructor does.
  EXPECT_THROW(m.LoadFromFile(rtl::FromUtf8(dir_.string())), rtl::EFOpenError);
  EXPECT_THROW(m.LoadFromFile(Name("fifo")), rtl::EFOpenError);
}

TEST_F(StreamFiles, MemoryStreamSavesAndLoadsFiles) {
  rtl::TMemoryStream m;
  m.WriteBuffer(std::string("a\0b", 3));
  m.SaveToFile(Name("m.bin"));
  rtl::TMemoryStream back;
  back.WriteBuffer("old");
  // Loading replaces "old" rather than appending, and rewinds to position 0.
  back.LoadFromFile(Name("m.bin"));
  EXPECT_EQ(back.Bytes(), std::string("a\0b", 3));
  EXPECT_EQ(back.Position(), 0);
  rtl::TFileStream f(Name("m.bin"), rtl::FileMode::OpenReadWrite);
  rtl::TMemoryStream copy;
  // Count 0 copies the whole file from its start.
  copy.CopyFrom(f, 0);
  EXPECT_EQ(copy.Bytes(), back.Bytes());
}

}  // namespace
