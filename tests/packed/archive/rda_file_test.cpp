// The reader of a packed shell's archive over real files: what it gives for good, odd and
// hostile archives, and that it refuses what is not a regular file without waiting on it.
#include "archive/rda_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "rtl/errors.h"
#include "rtl/files.h"

namespace {

// Bytes standing before the archive; every archive built here places its records right after them.
const std::string kProgram =
    "\x7F"
    "ELF program bytes";

// Four bytes, low byte first; negative values wrap in two's complement, so -1 becomes FF FF FF FF
// and `INT32_MIN` becomes 00 00 00 80.
std::string Int32(std::int64_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  std::string out;
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>(bits >> shift & 0xFF);
  return out;
}

struct Record {
  std::string name, data;
  // The lengths written, when not the true ones.
  std::optional<std::int64_t> nameLength = {}, dataSize = {};
};

// A record is name length, data size, name bytes, data bytes; the lengths are 8 bytes of header in
// all.
std::string RecordBytes(const Record& r) {
  return Int32(r.nameLength.value_or(r.name.size())) + Int32(r.dataSize.value_or(r.data.size())) +
         r.name + r.data;
}

// The trailer ends the file: the records' offset, their count, then the 7-byte magic without a
// terminator.
std::string Trailer(std::int64_t directoryOffset, std::int64_t itemCount) {
  return Int32(directoryOffset) + Int32(itemCount) + "RDA_ARC";
}

// The program with the records and a trailer that tells their offset and number.
std::string Archive(const std::vector<Record>& records) {
  std::string bytes = kProgram;
  for (const Record& r : records) bytes += RecordBytes(r);
  return bytes + Trailer(kProgram.size(), records.size());
}

class RDAFileTest : public testing::Test {
 protected:
  // Every call writes the same path in the folder, truncating what an earlier call left there.
  rtl::AnsiString Write(const std::string& bytes) {
    const rtl::AnsiString file = folder_.Path() + "/quivora-packed";
    std::ofstream(rtl::SystemPath(file), std::ios::binary | std::ios::trunc) << bytes;
    return file;
  }
  rtl::PrivateTempFolder folder_{"packed-archive-test"};
};

struct Item {
  std::string name, data;
  bool operator==(const Item&) const = default;
};

std::vector<Item> ItemsOf(packed::TRDAFile& archive) {
  std::vector<Item> items;
  for (int i = 0; i < archive.Count(); ++i) {
    packed::TRDAFileItem& item = archive.Items(i);
    // Each item's whole data is taken from its stream, so the comparison covers contents as well
    // as names.
    items.push_back({item.Name(), item.ItemStream().Bytes()});
  }
  return items;
}

// 3,000 records of names and data of growing length, about 100 KiB in all, and one of 70 KiB.
std::vector<Record> ManyRecords() {
  std::vector<Record> records;
  // Data lengths cycle through 0 to 60, and the letters through a to z.
  for (int i = 0; i < 3000; ++i)
    records.push_back({"item" + std::to_string(i), std::string(i % 61, char('a' + i % 26))});
  records.push_back({"large", std::string(70 * 1024, 'L')});
  return records;
}

std::vector<Item> ItemsOfRecords(const std::vector<Record>& records) {
  std::vector<Item> items;
  for (const Record& r : records) items.push_back({r.name, r.data});
  return items;
}

struct OpenCase {
  const char* what;
  std::string file;
  bool damaged;             // Open raises the stream read error
  std::vector<Item> items;  // what the archive holds afterwards
};

class OpenTest : public RDAFileTest, public testing::WithParamInterface<OpenCase> {};

// The items are compared after a failed `Open` too: records read before the error stay in the
// archive.
TEST_P(OpenTest, GivesTheItemsReadWhole) {
  const OpenCase& c = GetParam();
  packed::TRDAFile archive;
  const rtl::AnsiString file = Write(c.file);
  if (c.damaged)
    EXPECT_THROW(archive.Open(file), rtl::EReadError);
  else
    EXPECT_NO_THROW(archive.Open(file));
  EXPECT_EQ(ItemsOf(archive), c.items);
}

const std::string kTest = "scrambled test bytes";

// Named by their `what`. A count of 2 over one record reads that record, then fails. `INT32_MAX`
// over one record, or 1000 over 800 zero bytes (room for only 100 headers), is refused with no
// items. Exactly 24 zero bytes under a count of 3 are three 8-byte headers of zero lengths, so
// three empty items. Bytes between the records and the trailer are ignored. A wrong-case magic, or
// a file shorter than the trailer, is no archive and raises nothing.
INSTANTIATE_TEST_SUITE_P(
    Archives, OpenTest,
    testing::Values(
        OpenCase{"TwoItemsTestFirst",
                 Archive({{"Тест.qv"_a, kTest}, {"map.png", "PNG"}}),
                 false,
                 {{"Тест.qv"_a, kTest}, {"map.png", "PNG"}}},
        OpenCase{"NoArchive", kProgram + std::string(20, 'x'), false, {}},
        OpenCase{"EmptyFile", "", false, {}},
        OpenCase{"ShorterThanTheTrailer", "RDA_ARC", false, {}},
        OpenCase{"MagicOfOtherCase", kProgram + Int32(0) + Int32(1) + "RDA_ARc", false, {}},
        OpenCase{"CountZero",
                 kProgram + RecordBytes({"a", "1"}) + Trailer(kProgram.size(), 0),
                 false,
                 {}},
        OpenCase{"CountNegative",
                 kProgram + RecordBytes({"a", "1"}) + Trailer(kProgram.size(), -1),
                 false,
                 {}},
        OpenCase{"CountMostNegative",
                 kProgram + RecordBytes({"a", "1"}) + Trailer(kProgram.size(), INT32_MIN),
                 false,
                 {}},
        OpenCase{"CountAboveTheRecords",
                 kProgram + RecordBytes({"a", "1"}) + Trailer(kProgram.size(), 2),
                 true,
                 {{"a", "1"}}},
        // A count more than the rest of the file can hold is refused before any record is
        // read: over zero bytes it would make an empty item of every 8.
        OpenCase{"CountHostile",
                 kProgram + RecordBytes({"a", "1"}) + Trailer(kProgram.size(), INT32_MAX),
                 true,
                 {}},
        OpenCase{"CountOverZeros",
                 kProgram + std::string(800, '\0') + Trailer(kProgram.size(), 1000),
                 true,
                 {}},
        // Zero bytes that the count says are empty records are just that.
        OpenCase{"EmptyRecordsOverZeros",
                 kProgram + std::string(24, '\0') + Trailer(kProgram.size(), 3),
                 false,
                 {{"", ""}, {"", ""}, {"", ""}}},
        // Records that fill more than one buffer of the reader, the last one past it.
        OpenCase{"ManyRecords", Archive(ManyRecords()), false, ItemsOfRecords(ManyRecords())},
        OpenCase{
            "OffsetPastTheEnd", kProgram + RecordBytes({"a", "1"}) + Trailer(1 << 30, 1), true, {}},
        OpenCase{"OffsetNegative", kProgram + RecordBytes({"a", "1"}) + Trailer(-8, 1), true, {}},
        OpenCase{
            "NameLengthNegative", Archive({{"a", "1"}, {"b", "2", -1, {}}}), true, {{"a", "1"}}},
        OpenCase{"DataSizeNegative", Archive({{"a", "1", {}, -5}}), true, {}},
        OpenCase{"DataSizeOversized",
                 Archive({{"a", "1"}, {"b", "2", {}, INT32_MAX}}),
                 true,
                 {{"a", "1"}}},
        OpenCase{"NameLengthOversized", Archive({{"a", "1", INT32_MAX, {}}}), true, {}},
        // The last record's data cut short: its size reaches into the trailer and past it.
        OpenCase{"Truncated",
                 kProgram + RecordBytes({"a", "1"}) + RecordBytes({"b", "data", {}, 40}) +
                     Trailer(kProgram.size(), 2),
                 true,
                 {{"a", "1"}}},
        OpenCase{"EmptyNameAndEmptyData",
                 Archive({{"", "x"}, {"e", ""}}),
                 false,
                 {{"", "x"}, {"e", ""}}},
        OpenCase{"BytesBetweenRecordsAndTrailer",
                 kProgram + RecordBytes({"a", "1"}) + "padding" + Trailer(kProgram.size(), 1),
                 false,
                 {{"a", "1"}}}),
    [](const testing::TestParamInfo<OpenCase>& info) { return std::string(info.param.what); });

TEST_F(RDAFileTest, FindsTheFirstItemOfANameIgnoringOnlyTheCaseOfLatinLetters) {
  packed::TRDAFile archive;
  archive.Open(Write(Archive({{"test.qv", kTest},
                              {"Map.PNG", "first"},
                              {"map.png", "second"},
                              {"Карта.jpg"_a, "card"},
                              {"", "nameless"}})));

  // The archive holds two names that differ only in case, so the first in order wins; Cyrillic
  // names differing only in case are not found; neither a prefix nor a trailing space matches; the
  // empty name is found.
  struct Case {
    std::string name;
    const char* data;  // of the item found; null for none
  } cases[] = {
      {"map.png", "first"},     {"MAP.PNG", "first"},     {"Карта.jpg"_a, "card"},
      {"КАРТА.jpg"_a, nullptr}, {"карта.JPG"_a, nullptr}, {"", "nameless"},
      {"map.pn", nullptr},      {"map.png ", nullptr},
  };
  for (const Case& c : cases) {
    packed::TRDAFileItem* item = archive.FindItem(c.name);
    // `FindItem` returns null when no item matches.
    if (!c.data) {
      EXPECT_EQ(item, nullptr) << rtl::ToUtf8(c.name);
    } else {
      ASSERT_NE(item, nullptr) << rtl::ToUtf8(c.name);
      EXPECT_EQ(item->ItemStream().Bytes(), c.data) << rtl::ToUtf8(c.name);
    }
  }
}

// Reading part of the stream must not shift a later read: asking again gives the same stream
// object, rewound to 0.
TEST_F(RDAFileTest, ItemStreamStartsAtTheFirstByteWhateverWasReadBefore) {
  packed::TRDAFile archive;
  archive.Open(Write(Archive({{"test.qv", kTest}, {"a.wav", "RIFF"}})));
  rtl::TMemoryStream& stream = archive.Items(0).ItemStream();
  char skipped[5];
  stream.ReadBuffer(skipped, sizeof skipped);

  rtl::TMemoryStream& again = archive.Items(0).ItemStream();
  EXPECT_EQ(&again, &stream);
  EXPECT_EQ(again.Position(), 0);
  std::string bytes(kTest.size(), '\0');
  again.ReadBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  EXPECT_EQ(bytes, kTest);
}

TEST_F(RDAFileTest, IndexOutsideTheListIsAListError) {
  packed::TRDAFile archive;
  archive.Open(Write(Archive({{"test.qv", kTest}})));
  // Indexes outside 0 to `Count()` - 1 raise `EListError`, and after `Clear` there are none left.
  EXPECT_THROW(archive.Items(-1), rtl::EListError);
  EXPECT_THROW(archive.Items(1), rtl::EListError);
  archive.Clear();
  EXPECT_EQ(archive.Count(), 0);
  EXPECT_THROW(archive.Items(0), rtl::EListError);
}

TEST_F(RDAFileTest, RefusesWhatIsNoRegularFileWithoutWaitingOnIt) {
  const rtl::AnsiString fifo = folder_.Path() + "/fifo";
  // Opening a FIFO for reading blocks until a writer appears, so the test hangs if `Open` does not
  // refuse it first.
  ASSERT_EQ(::mkfifo(rtl::SystemPath(fifo).c_str(), 0600), 0);
  const rtl::AnsiString link = folder_.Path() + "/link";
  // The relative target resolves inside the folder, so the link leads to the FIFO.
  ASSERT_EQ(::symlink("fifo", rtl::SystemPath(link).c_str()), 0);

  // A FIFO, a link to it, a directory and a missing path each raise `EFOpenError` and leave the
  // archive empty.
  for (const rtl::AnsiString& file : {fifo, link, folder_.Path(), folder_.Path() + "/none"}) {
    packed::TRDAFile archive;
    EXPECT_THROW(archive.Open(file), rtl::EFOpenError) << file;
    EXPECT_EQ(archive.Count(), 0);
  }
}

}  // namespace
