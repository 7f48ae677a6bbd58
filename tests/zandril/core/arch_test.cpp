/*
 * Tests the C archive API of zandril.h against bytes built by hand. A file is a run of records: an
 * 8-byte-aligned bracketed key, a 4-byte little-endian size, then the content, where "[name:]"
 * opens a group and "[name.]" closes it. The helpers build such entries and print the loaded
 * record vector as lines of type, name, size and loaded content. The tests cover loading edge
 * cases, large, threaded and 32-bit-limited loads, storing and its refusals, navigation with home
 * and cursor stacks, content locking, the modified flag and the dump. Each test gets its own
 * folder and an archive from arch_create that TearDown releases.
 */
#include "zandril.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"
#include "support/error_lines.h"

namespace {

using namespace std::string_literals;
namespace fs = std::filesystem;

// Pads to the next multiple of 8 with at least one zero byte. "[a]" (3 bytes) gets 5 zeros, and an
// 8-byte text gets 8 more, giving 16.
std::string Sz8(const std::string& text) { return text + std::string(8 - text.size() % 8, '\0'); }

// Low byte first, so Size(1) is "\1\0\0\0".
std::string Size(uint32_t n) {
  return {static_cast<char>(n), static_cast<char>(n >> 8), static_cast<char>(n >> 16),
          static_cast<char>(n >> 24)};
}

// File entries, as the format lays them out.
std::string Data(const std::string& name, const std::string& content) {
  // A data key is "[name]" with a size and content. The opener's key ends in ':' and may carry
  // content, and the closer's key ends in '.' with no size after it.
  return Sz8("[" + name + "]") + Size(static_cast<uint32_t>(content.size())) + content;
}
std::string Opener(const std::string& name, const std::string& content = "") {
  return Sz8("[" + name + ":]") + Size(static_cast<uint32_t>(content.size())) + content;
}
std::string Closer(const std::string& name) { return Sz8("[" + name + ".]"); }

// One line per record: type, name and size, with the content when it is loaded.
std::string Records(const arch_t* a) {
  std::string out;
  // Types print as numbers: 0 for data, 1 for an opener, -1 for a closer.
  for (int32_t i = 0; i < a->records->count; ++i) {
    const auto& r = reinterpret_cast<const arch_record_t*>(a->records->data)[i];
    out += std::to_string(r.type) + " " + r.name + " " + std::to_string(r.size);
    // Content is shown only when the record has it in memory, taking exactly size bytes.
    if (r.data) out += " =" + std::string(reinterpret_cast<const char*>(r.data), r.size);
    out += "\n";
  }
  return out;
}

class Arch : public testing::Test {
 protected:
  void SetUp() override {
    const char* test = testing::UnitTest::GetInstance()->current_test_info()->name();
    // The process id and test name keep parallel runs and tests from sharing files.
    dir_ = fs::temp_directory_path() / ("zandril_arch_" + std::to_string(getpid()) + "_" + test);
    fs::create_directories(dir_);
    ASSERT_EQ(arch_create(&a_), 1);
  }
  void TearDown() override {
    arch_release(&a_);
    // Release also sets the pointer to null.
    EXPECT_EQ(a_, nullptr);
    fs::remove_all(dir_);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
    return Path(name);
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::string Locked() {
    uint8_t* data = nullptr;
    uint32_t size = 0;
    // A failed lock yields a marker text, so one string comparison covers both outcomes.
    if (!arch_lock(a_, &data, &size)) return "(not locked)";
    return std::string(reinterpret_cast<const char*>(data), size);
  }
  const char* Name() const {
    // Reads the record under the cursor, so the cursor must be inside the record vector.
    return reinterpret_cast<const arch_record_t*>(a_->records->data)[a_->records->cursor].name;
  }

  fs::path dir_;
  arch_t* a_ = nullptr;
};

TEST_F(Arch, NewArchiveIsEmpty) {
  // A new archive has an empty path, no records, 4-byte stack entries, home 0 and no modification.
  // First finds nothing, and leave fails at the top level.
  EXPECT_STREQ(a_->path, "");
  EXPECT_EQ(a_->records->count, 0);
  EXPECT_EQ(a_->records->unit, static_cast<int32_t>(sizeof(arch_record_t)));
  EXPECT_EQ(a_->home_stack->unit, 4);
  EXPECT_EQ(a_->cursor_stack->unit, 4);
  EXPECT_EQ(a_->home, 0);
  EXPECT_EQ(a_->modified, 0);
  EXPECT_EQ(arch_first(a_, nullptr), 0);
  EXPECT_EQ(arch_leave(a_), 0);
}

TEST_F(Arch, LoadReadsKeysAndSizesAndStopsCleanly) {
  const std::string large(3000000, 'c');
  // A failed load prints two lines: the inner one with the message, here empty, then the closing
  // one.
  const std::string load_lines = "arch.cpp:N:\t\tarch_load: \narch.cpp:N:\tarch_load.\n";
  struct Case {
    const char* what;
    std::string bytes;
    int result;
    std::string records, lines;
  } cases[] = {
      {"empty file", "", 1, "", ""},
      {"one data record", Data("a", "xyz"), 1, "0 a 3\n", ""},
      {"group with content", Opener("g", "hi") + Data("x", "12") + Closer("g") + Data("y", ""), 1,
       "1 g 2\n0 x 2\n-1 g 0\n0 y 0\n", ""},
      {"longest key", Data(std::string(53, 'n'), "z"), 1, "0 " + std::string(53, 'n') + " 1\n", ""},
      {"key of 56 characters ends the archive", Data("a", "") + Data(std::string(54, 'n'), "z"), 1,
       "0 a 0\n", ""},
      {"seven open blocks", std::string(56, 'k') + "\0"s + Data("a", "x"), 1, "", ""},
      {"key that never ends", std::string(4096, 'k'), 1, "", ""},
      {"key ending inside an open block", "[ab]\0xyz12345\0\0\0"s + Size(1) + "q", 1, "0 ab 1\n",
       ""},
      {"zero bytes after a record", Data("a", "x") + std::string(16, '\0'), 1, "0 a 1\n", ""},
      {"content past the end", Data("a", "") + Sz8("[b]") + Size(1000) + "xyz", 1,
       "0 a 0\n0 b 1000\n", ""},
      {"largest size", Sz8("[b]") + Size(0xFFFFFFFF), 1, "0 b 4294967295\n", ""},
      {"empty data key", Data("a", "") + Sz8("[]") + Size(0), 0, "0 a 0\n", load_lines},
      {"key without brackets", Sz8("abc") + Size(0), 0, "", load_lines},
      {"key not closed", Sz8("[abc") + Size(0), 0, "", load_lines},
      {"size cut short", Data("a", "") + Sz8("[b]") + "\1\0"s, 0, "0 a 0\n",
       "arch.cpp:N:\t\tarch_load: fread\narch.cpp:N:\tarch_load.\n"},
      // The same ends after content larger than any block the file is read in.
      {"key cut short after large content", Data("big", large) + "[ab", 1, "0 big 3000000\n", ""},
      {"size cut short after large content", Data("big", large) + Sz8("[b]") + "\1\0"s, 0,
       "0 big 3000000\n", "arch.cpp:N:\t\tarch_load: fread\narch.cpp:N:\tarch_load.\n"},
      {"key after large content", Data("big", large) + Data("a", "xy"), 1, "0 big 3000000\n0 a 2\n",
       ""},
  };
  // Each case gets a new archive, since a failed load keeps the records read before the failure.
  for (const Case& c : cases) {
    arch_t* a = nullptr;
    ASSERT_EQ(arch_create(&a), 1);
    const std::string path = Write("in.arch", c.bytes);
    int result = -1;
    std::string lines = PrintedBy([&] { result = arch_load(a, path.c_str()); });
    EXPECT_EQ(result, c.result) << c.what;
    EXPECT_EQ(Records(a), c.records) << c.what;
    EXPECT_EQ(lines, c.lines) << c.what;
    // The path is set even when loading stops on an error. The missing-file test shows it stays
    // empty when the file cannot be opened.
    EXPECT_EQ(a->path, path) << c.what;
    arch_release(&a);
  }
}

// Archives of many records in blocks of the file: every field of every record as the file gives
// it, the whole name field cleared past the name, whether the records' sizes are even or change
// along the file (the early part then foretells the count wrongly).
TEST_F(Arch, LoadOfManyRecordsGivesEveryFieldOfEach) {
  struct Entry {
    int32_t type;
    std::string name;
    uint32_t size;
  };
  // Names of 1 to 53 characters and sizes of 0 to 39 bytes, so keys take one to seven blocks.
  auto even = [] {
    std::vector<Entry> e;
    for (int i = 0; i < 30000; ++i)
      e.push_back({ARCH_DATA, std::string(1 + i % 53, static_cast<char>('a' + i % 26)),
                   static_cast<uint32_t>(i % 40)});
    return e;
  };
  // 300 records of 3000 bytes, then 40000 empty ones. Counting from the start would foretell far
  // fewer records than there are.
  auto large_then_small = [] {
    std::vector<Entry> e;
    for (int i = 0; i < 300; ++i) e.push_back({ARCH_DATA, "big" + std::to_string(i), 3000});
    for (int i = 0; i < 40000; ++i) e.push_back({ARCH_DATA, "s", 0});
    return e;
  };
  auto groups = [] {
    std::vector<Entry> e;
    for (int g = 0; g < 500; ++g) {
      e.push_back({ARCH_OPENER, "group" + std::to_string(g), 2});
      for (int r = 0; r < 20; ++r) e.push_back({ARCH_DATA, "r" + std::to_string(r), 16});
      e.push_back({ARCH_CLOSER, "group" + std::to_string(g), 0});
    }
    return e;
  };
  for (const std::vector<Entry>& entries : {even(), large_then_small(), groups()}) {
    std::string bytes;
    std::vector<uint32_t> offsets;
    for (const Entry& e : entries) {
      if (e.type == ARCH_CLOSER) {
        bytes += Closer(e.name);
        // Closers have no content, so their offset is expected as 0.
        offsets.push_back(0);
        continue;
      }
      const std::string content(e.size, 'c');
      bytes += e.type == ARCH_OPENER ? Opener(e.name, content) : Data(e.name, content);
      // The content starts right after the size field, which is size bytes before the end of what
      // was just appended.
      offsets.push_back(static_cast<uint32_t>(bytes.size() - e.size));
    }
    const std::string path = Write("many.arch", bytes);
    arch_t* a = nullptr;
    // arch_ff creates and loads in one call. Content stays on disk, which the null data check
    // below confirms.
    ASSERT_EQ(arch_ff(&a, path.c_str()), 1);
    // ASSERT, since the loop below indexes the record vector by the expected count.
    ASSERT_EQ(a->records->count, static_cast<int32_t>(entries.size()));
    const auto* records = reinterpret_cast<const arch_record_t*>(a->records->data);
    for (size_t i = 0; i < entries.size(); ++i) {
      const arch_record_t& r = records[i];
      // The expected name is zero-filled over the whole field, so stray bytes past the name would
      // fail the comparison.
      char name[sizeof r.name] = {};
      std::memcpy(name, entries[i].name.data(), entries[i].name.size());
      ASSERT_EQ(r.type, entries[i].type) << i;
      ASSERT_EQ(std::memcmp(r.name, name, sizeof name), 0) << i;
      ASSERT_EQ(r.size, entries[i].size) << i;
      ASSERT_EQ(r.offset, offsets[i]) << i;
      ASSERT_EQ(r.data, nullptr) << i;
    }
    arch_release(&a);
  }
}

// Threads loading at once, each over and over and files of other sizes in turn, get the records
// of their own file every time.
TEST_F(Arch, LoadsOnSeveralThreadsAtOnceGiveEachItsOwnFile) {
  constexpr int kThreads = 4;
  std::vector<std::string> paths, expected;
  for (int t = 0; t < kThreads; ++t) {
    std::string bytes, records;
    // File t holds 3000 * (t + 1) records, so the four files differ in size and record count.
    for (int r = 0; r < 3000 * (t + 1); ++r) {
      const std::string name = "t" + std::to_string(t) + "r" + std::to_string(r);
      bytes += Data(name, std::string(r % 7, static_cast<char>('a' + t)));
      records += "0 " + name + " " + std::to_string(r % 7) + "\n";
    }
    paths.push_back(Write("thread" + std::to_string(t) + ".arch", bytes));
    expected.push_back(records);
  }
  std::vector<std::thread> threads;
  std::vector<int> wrong(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 20; ++round) {
        // Thread t starts on file t and moves one file on each round, so different threads load
        // different files at once.
        const int file = (t + round) % kThreads;
        arch_t* a = nullptr;
        // A failed load and a wrong record list both count as a miss for this thread.
        if (!arch_ff(&a, paths[file].c_str()) || Records(a) != expected[file]) ++wrong[t];
        // A failed arch_ff can leave the pointer null, as the missing-file test expects.
        if (a) arch_release(&a);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong, std::vector<int>(kThreads, 0));
}

// Unusual entries in the middle of a long file, where the loader reads most entries the quick
// way, give what they give alone: the records before them, their own, and the rest when the
// archive goes on.
TEST_F(Arch, UnusualEntriesAmongManyReadAsTheyDoAlone) {
  const std::string error_lines = "arch.cpp:N:\t\tarch_load: \narch.cpp:N:\tarch_load.\n";
  struct Case {
    const char* what;
    std::string bytes;
    int result;
    std::string records;  // of the case's own bytes
    bool goes_on;         // whether the entries after the case's bytes are read
  } cases[] = {
      {"key of 7 characters", Data("abcde", "x"), 1, "0 abcde 1\n", true},
      {"key of 8 characters", Data("abcdef", ""), 1, "0 abcdef 0\n", true},
      {"key of 15 characters", Data(std::string(13, 'n'), "xy"), 1,
       "0 " + std::string(13, 'n') + " 2\n", true},
      {"key of 16 characters", Data(std::string(14, 'n'), "xy"), 1,
       "0 " + std::string(14, 'n') + " 2\n", true},
      {"name of 17 characters", Opener(std::string(17, 'g')) + Closer(std::string(17, 'g')), 1,
       "1 " + std::string(17, 'g') + " 0\n-1 " + std::string(17, 'g') + " 0\n", true},
      {"longest key", Data(std::string(53, 'n'), "z"), 1, "0 " + std::string(53, 'n') + " 1\n",
       true},
      {"group with content", Opener("g", "hi") + Data("x", "12") + Closer("g"), 1,
       "1 g 2\n0 x 2\n-1 g 0\n", true},
      {"key ending inside an open block", "[ab]\0xyz12345\0\0\0"s + Size(1) + "q", 1, "0 ab 1\n",
       true},
      {"bytes after the terminator", "[ab]\0xy\0"s + Size(1) + "z", 1, "0 ab 1\n", true},
      {"content larger than the rest", Data("a", "") + Sz8("[b]") + Size(1000000), 1,
       "0 a 0\n0 b 1000000\n", false},
      {"zero key", std::string(8, '\0'), 1, "", false},
      {"key of 56 characters", Data(std::string(54, 'n'), "z"), 1, "", false},
      {"key that never ends", std::string(200, 'k'), 1, "", false},
      {"empty data key", Sz8("[]") + Size(0), 0, "", false},
      {"key of two characters", Sz8("[a") + Size(0), 0, "", false},
      {"key without brackets", Sz8("abc") + Size(0), 0, "", false},
      {"key not closed", Sz8("[abcdefghij") + Size(0), 0, "", false},
  };
  // 300 entries before and after each case, so the case sits well inside a long file.
  std::string before, after, before_records, after_records;
  for (int i = 0; i < 300; ++i) {
    before += Data("p" + std::to_string(i), "xy");
    before_records += "0 p" + std::to_string(i) + " 2\n";
    after += Data("s" + std::to_string(i), "");
    after_records += "0 s" + std::to_string(i) + " 0\n";
  }
  for (const Case& c : cases) {
    arch_t* a = nullptr;
    ASSERT_EQ(arch_create(&a), 1);
    const std::string path = Write("in.arch", before + c.bytes + after);
    int result = -1;
    std::string lines = PrintedBy([&] { result = arch_load(a, path.c_str()); });
    EXPECT_EQ(result, c.result) << c.what;
    EXPECT_EQ(Records(a), before_records + c.records + (c.goes_on ? after_records : "")) << c.what;
    // Error lines are printed only when the load fails.
    EXPECT_EQ(lines, c.result ? "" : error_lines) << c.what;
    arch_release(&a);
  }
}

// Offsets are 32 bits wide: in a sparse file whose small entries run past 4 GiB, every entry
// whose content starts within reach is read, and the first one past it is a failure.
TEST_F(Arch, EntriesPastThirtyTwoBitOffsetsAreRefused) {
  // The first entry's content runs from byte 12 up to kRun, where the run of 12-byte empty entries
  // begins.
  constexpr uint64_t kRun = (uint64_t{1} << 32) - 1000;  // where the small entries start
  const std::string first = Data("a", "").substr(0, 8) + Size(static_cast<uint32_t>(kRun - 12));
  std::string run;
  std::string expected = "0 a " + std::to_string(kRun - 12) + "\n";
  for (int i = 0; i < 100; ++i) {
    // Entry i's content starts at kRun + 12(i+1), which stays within UINT32_MAX while 12(i+1) ≤
    // 999. That makes 83 readable entries; the 84th fails.
    const uint64_t offset = kRun + run.size() + 12;
    if (offset <= UINT32_MAX) expected += "0 e 0\n";
    run += Data("e", "");
  }
  const std::string path = Write("sparse.arch", first);
  {
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    // Seeking past the end leaves a hole, so the file claims over 4 GiB without writing it.
    f.seekp(static_cast<std::streamoff>(kRun));
    f << run;
  }
  int result = -1;
  const std::string lines = PrintedBy([&] { result = arch_load(a_, path.c_str()); });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Records(a_), expected);
  EXPECT_EQ(lines, "arch.cpp:N:\t\tarch_load: file too large\narch.cpp:N:\tarch_load.\n");
}

TEST_F(Arch, NameFieldHoldsOnlyTheNameWhateverFollowsItsEnd) {
  // Bytes after the key's terminator within its blocks do not reach the record.
  const std::string path =
      Write("in.arch", "[ab]\0xy\0"s + Size(1) + "z" + "[c]\0\0\0\0\0"s + Size(0));
  ASSERT_EQ(arch_load(a_, path.c_str()), 1);
  ASSERT_EQ(a_->records->count, 2);
  const auto* records = reinterpret_cast<const arch_record_t*>(a_->records->data);
  char name[sizeof records->name] = "ab";
  EXPECT_EQ(std::memcmp(records[0].name, name, sizeof name), 0);
  EXPECT_EQ(records[0].size, 1u);
  EXPECT_EQ(records[0].offset, 12u);
  EXPECT_STREQ(records[1].name, "c");
}

TEST_F(Arch, ContentIsFetchedOnlyWhereTheFileHoldsIt) {
  // "b" claims 1000 bytes where only 3 follow. Loading accepts it, but fetching its content fails
  // later.
  const std::string path = Write("in.arch", Data("a", "xyz") + Sz8("[b]") + Size(1000) + "xyz");
  ASSERT_EQ(arch_load(a_, path.c_str()), 1);
  ASSERT_EQ(arch_first(a_, "a"), 1);
  EXPECT_EQ(Locked(), "xyz");
  ASSERT_EQ(arch_first(a_, "b"), 1);
  std::string lines = PrintedBy([&] { EXPECT_EQ(Locked(), "(not locked)"); });
  EXPECT_EQ(lines,
            "arch.cpp:N:\t\tarch_fetch: \narch.cpp:N:\tarch_fetch.\n"
            "arch.cpp:N:\t\tarch_lock: \narch.cpp:N:\tarch_lock.\n");
  // After the attempts, a's content is in memory and b still has none.
  EXPECT_EQ(Records(a_), "0 a 3 =xyz\n0 b 1000\n");
}

// A FIFO, a device or a folder given as an archive is refused at once, not read.
TEST_F(Arch, OnlyRegularFilesAreLoaded) {
  const std::string fifo = Path("pipe.arch");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // A pipe, an endless device and a folder all fail at the open step with the same lines.
  for (const std::string& path : {fifo, std::string("/dev/zero"), dir_.string()}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(PrintedBy([&] { EXPECT_EQ(arch_load(a_, path.c_str()), 0); }),
              "arch.cpp:N:\t\tarch_load: fopen\narch.cpp:N:\tarch_load.\n");
  }
}

TEST_F(Arch, MissingFile) {
  const std::string path = Path("missing.arch");
  EXPECT_EQ(PrintedBy([&] { EXPECT_EQ(arch_load(a_, path.c_str()), 0); }),
            "arch.cpp:N:\t\tarch_load: fopen\narch.cpp:N:\tarch_load.\n");
  // The path stays empty when the file never opened.
  EXPECT_STREQ(a_->path, "");
  arch_t* b = nullptr;
  // arch_ff prints its own two lines after those of arch_load and leaves the pointer null.
  EXPECT_EQ(PrintedBy([&] { EXPECT_EQ(arch_ff(&b, path.c_str()), 0); }),
            "arch.cpp:N:\t\tarch_load: fopen\narch.cpp:N:\tarch_load.\n"
            "arch.cpp:N:\t\tarch_ff: \narch.cpp:N:\tarch_ff.\n");
  EXPECT_EQ(b, nullptr);
  // A 300-character name fails on length before any open is tried.
  const std::string too_long = Path(std::string(300, 'p'));
  EXPECT_EQ(PrintedBy([&] { EXPECT_EQ(arch_load(a_, too_long.c_str()), 0); }),
            "arch.cpp:N:\t\tarch_load: path too long\narch.cpp:N:\tarch_load.\n");
}

TEST_F(Arch, StoreWritesTheFormatAndReloadsTheSameArchive) {
  ASSERT_EQ(arch_post(a_, "abcde"), 1);  // key of 7 characters: 8 bytes
  // Size -1 stores the C string with its terminator, so "xyz" takes 4 bytes.
  ASSERT_EQ(arch_data(a_, "xyz", -1), 1);
  ASSERT_EQ(arch_post(a_, "abcdef"), 1);  // key of 8 characters: 16 bytes
  // Entering the data record "abcdef" turns it into a group with an empty opener and a closer.
  ASSERT_EQ(arch_enter(a_), 1);
  ASSERT_EQ(arch_post(a_, "t"), 1);
  // Size -2 stores the 16-bit string with its terminator: я as 4F 04, '!' as 21 00, then 00 00,
  // which is 6 bytes.
  ASSERT_EQ(arch_data(a_, u"\u044f!", -2), 1);
  ASSERT_EQ(arch_leave(a_), 1);
  ASSERT_EQ(arch_post(a_, "z"), 1);
  const std::string path = Path("out.arch");
  ASSERT_EQ(arch_store(a_, path.c_str()), 1);
  EXPECT_EQ(Read("out.arch"), "[abcde]\0"s + Size(4) + "xyz\0"s + "[abcdef:]\0\0\0\0\0\0\0"s +
                                  Size(0) + Data("t", "\x4f\x04!\0\0\0"s) +
                                  "[abcdef.]\0\0\0\0\0\0\0"s + Data("z", ""));
  EXPECT_STREQ(a_->path, path.c_str());

  arch_t* b = nullptr;
  ASSERT_EQ(arch_ff(&b, path.c_str()), 1);
  EXPECT_EQ(Records(b), "0 abcde 4\n1 abcdef 0\n0 t 6\n-1 abcdef 0\n0 z 0\n");
  ASSERT_EQ(arch_first(b, "abcde"), 1);
  char text[4];
  // Read needs the content in memory, which only a lock brings in.
  EXPECT_EQ(arch_read(b, text, -1), 0);  // not loaded yet
  ASSERT_EQ(arch_lock(b, nullptr, nullptr), 1);
  EXPECT_EQ(arch_read(b, text, -1), 1);
  EXPECT_STREQ(text, "xyz");
  ASSERT_EQ(arch_first(b, "abcdef"), 1);
  ASSERT_EQ(arch_enter(b), 1);
  ASSERT_EQ(arch_first(b, "t"), 1);
  ASSERT_EQ(arch_lock(b, nullptr, nullptr), 1);
  // Room for two 16-bit characters and the terminator.
  char16_t wide[3];
  EXPECT_EQ(arch_read(b, wide, -2), 1);
  EXPECT_EQ(std::u16string(wide), u"\u044f!");
  arch_release(&b);
}

TEST_F(Arch, StoringAnEmptyArchiveTruncatesTheTarget) {
  const std::string path = Write("out.arch", "old bytes");
  // An empty archive still replaces the target, leaving a file of zero bytes.
  EXPECT_EQ(arch_store(a_, path.c_str()), 1);
  EXPECT_EQ(Read("out.arch"), "");
}

TEST_F(Arch, StoreToAnotherFileMakesItTheArchivesOwn) {
  const std::string first = Write("first.arch", Data("a", "one") + Data("b", "two"));
  ASSERT_EQ(arch_load(a_, first.c_str()), 1);
  ASSERT_EQ(arch_first(a_, "b"), 1);
  ASSERT_EQ(arch_data(a_, "2", 1), 1);
  const std::string second = Path("second.arch");
  ASSERT_EQ(arch_store(a_, second.c_str()), 1);
  // After the store, content is read from the second file. Overwriting the first one and dropping
  // memory content must not change what is read.
  Write("first.arch", std::string(64, '#'));  // the old file no longer matters
  arch_clean(a_);
  ASSERT_EQ(arch_first(a_, "a"), 1);
  EXPECT_EQ(Locked(), "one");
  ASSERT_EQ(arch_first(a_, "b"), 1);
  EXPECT_EQ(Locked(), "2");
  EXPECT_EQ(Read("second.arch"), Data("a", "one") + Data("b", "2"));
}

TEST_F(Arch, LoadingASecondFileKeepsTheFirstFilesContent) {
  const std::string first = Write("first.arch", Data("a", "one"));
  const std::string second = Write("second.arch", Data("b", "two"));
  ASSERT_EQ(arch_load(a_, first.c_str()), 1);
  // Loading adds the second file's records to those already loaded and moves the path to it.
  ASSERT_EQ(arch_load(a_, second.c_str()), 1);
  EXPECT_STREQ(a_->path, second.c_str());
  ASSERT_EQ(arch_first(a_, "a"), 1);
  ASSERT_EQ(arch_unlock(a_), 1);  // the first file's content now lives in memory
  EXPECT_EQ(Locked(), "one");
  ASSERT_EQ(arch_first(a_, "b"), 1);
  EXPECT_EQ(Locked(), "two");
}

TEST_F(Arch, StoreRefusesKeysThatWouldNotReadBack) {
  // 53 characters is the longest name a data key holds: "[" + 53 + "]" plus the terminator makes
  // 56 bytes.
  const std::string path = Write("in.arch", Data(std::string(53, 'n'), "z"));
  ASSERT_EQ(arch_load(a_, path.c_str()), 1);
  ASSERT_EQ(arch_store(a_, Path("copy.arch").c_str()), 1);  // fits as a data record
  ASSERT_EQ(arch_first(a_, nullptr), 1);
  // As an opener the key gains ':' and reaches 56 characters, which does not fit. The refusal
  // comes before the target is touched, so it keeps "old".
  ASSERT_EQ(arch_enter(a_), 1);  // as a group its key would take 56 characters
  const std::string target = Write("target.arch", "old");
  EXPECT_EQ(PrintedBy([&] { EXPECT_EQ(arch_store(a_, target.c_str()), 0); }),
            "arch.cpp:N:\t\tarch_store: name does not fit a key\narch.cpp:N:\tarch_store.\n");
  EXPECT_EQ(Read("target.arch"), "old");
}

TEST_F(Arch, StoreThatCannotFetchTouchesNoFile) {
  const std::string path = Write("in.arch", Data("a", "") + Sz8("[b]") + Size(1000) + "xyz");
  ASSERT_EQ(arch_load(a_, path.c_str()), 1);
  const std::string target = Write("target.arch", "old");
  // The fetch of b fails, so the store stops and the target keeps its bytes.
  std::string lines = PrintedBy([&] { EXPECT_EQ(arch_store(a_, target.c_str()), 0); });
  EXPECT_EQ(lines,
            "arch.cpp:N:\t\tarch_fetch: \narch.cpp:N:\tarch_fetch.\n"
            "arch.cpp:N:\t\tarch_store: \narch.cpp:N:\tarch_store.\n");
  EXPECT_EQ(Read("target.arch"), "old");
}

TEST_F(Arch, StoreReportsALostWrite) {
  ASSERT_EQ(arch_post(a_, "a"), 1);
  ASSERT_EQ(arch_data(a_, "content", -1), 1);
  // The full device accepts buffered writes and reports the failure at fclose. The path stays
  // empty and the content stays in memory.
  EXPECT_EQ(PrintedBy([&] { EXPECT_EQ(arch_store(a_, "/dev/full"), 0); }),
            "arch.cpp:N:\t\tarch_store: fclose\narch.cpp:N:\tarch_store.\n");
  EXPECT_STREQ(a_->path, "");
  EXPECT_EQ(Locked(), "content\0"s);
}

// A store killed at any moment, over the archive's own file in a folder with a blank and
// Cyrillic letters, leaves that file as the old archive or the new one, byte for byte.
TEST_F(Arch, StoreKilledAtAnyMomentLeavesTheOldArchiveOrTheNew) {
  // A folder name with a blank and Cyrillic letters, so the store's file names must pass through
  // unchanged.
  const fs::path folder = dir_ / "архив с пробелом";
  fs::create_directories(folder);
  const std::string path = (folder / "тест.arch").string();
  // A 1 MiB record lengthens the write, so kills land at many points inside a store. The two
  // archives differ only in the flag byte.
  const std::string big(1 << 20, 'b');
  const std::string with_a =
      Data("big", big) + Data("flag", "A") + Opener("g") + Data("r", "xyz") + Closer("g");
  const std::string with_b =
      Data("big", big) + Data("flag", "B") + Opener("g") + Data("r", "xyz") + Closer("g");
  std::random_device seed_source;
  const unsigned seed = seed_source();
  // The seed goes into failure messages, so a failing order of kill moments can be repeated.
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> moment_us(0, 40000);
  for (int round = 0; round < 60; ++round) {
    // Each round starts again from the old archive with flag A.
    std::ofstream(path, std::ios::binary) << with_a;
    rtl::testing::ChildProcess child(STORE_OVER_ITSELF);
    child.Say(path);
    // The moment of the kill is what is random; nothing waits for it.
    std::this_thread::sleep_for(std::chrono::microseconds(moment_us(random)));
    child.Signal(SIGKILL);
    child.Wait();
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Any mix of the two, or a cut-short file, fails here.
    ASSERT_TRUE(bytes == with_a || bytes == with_b)
        << "round " << round << ": " << bytes.size() << " bytes";
  }
}

// A store through a link replaces the file the link leads to, keeping its mode; the link stays.
TEST_F(Arch, StoreThroughALinkReplacesTheFileItLeadsTo) {
  fs::create_directories(dir_ / "shared");
  const std::string file = Write("shared/real.arch", Data("a", "one"));
  // Mode 0640 on the real file, to check that the store keeps it.
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink("shared/real.arch", dir_ / "link.arch");
  ASSERT_EQ(arch_load(a_, Path("link.arch").c_str()), 1);
  ASSERT_EQ(arch_first(a_, "a"), 1);
  ASSERT_EQ(arch_data(a_, "two", 3), 1);
  // A null path stores onto the archive's own file, which is the one reached through the link.
  ASSERT_EQ(arch_store(a_, nullptr), 1);
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.arch"));
  EXPECT_EQ(Read("shared/real.arch"), Data("a", "two"));
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // Nothing but the stored file is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "shared"), fs::directory_iterator()), 1);
}

// Loading an archive of large records reads their keys, not their content.
TEST_F(Arch, LoadOfLargeRecordsReadsLittleMoreThanTheirKeys) {
  std::string bytes;
  const std::string content(300000, 'c');
  for (int i = 0; i < 40; ++i) bytes += Data("r" + std::to_string(i), content);
  const std::string path = Write("large.arch", bytes);
  const auto read_so_far = [] {
    // rchar counts the bytes this process has read through read calls.
    std::ifstream io("/proc/self/io");
    for (std::string line; std::getline(io, line);)
      if (line.rfind("rchar: ", 0) == 0) return std::stoull(line.substr(7));
    return 0ull;
  };
  const unsigned long long before = read_so_far();
  ASSERT_EQ(arch_load(a_, path.c_str()), 1);
  const unsigned long long read = read_so_far() - before;
  EXPECT_EQ(a_->records->count, 40);
  // A page after each seek, against 12 MB of content.
  EXPECT_LT(read, 40u * 8192) << read;
}

TEST_F(Arch, Navigation) {
  const std::string path = Write(
      "tree.arch", Data("a", "") + Opener("g1") + Data("b", "") + Data("c", "") + Opener("g2") +
                       Data("d", "") + Closer("g2") + Data("e", "") + Closer("g1") + Data("f", ""));
  ASSERT_EQ(arch_load(a_, path.c_str()), 1);
  // Indexes: 0 a, 1 g1, 2 b, 3 c, 4 g2, 5 d, 6 g2., 7 e, 8 g1., 9 f.
  enum Op { kFirst, kNext, kHome, kEnd, kEnter, kLeave, kAt };
  struct Step {
    Op op;
    const char* name;
    int result;
    int32_t cursor;
    int32_t home;
  } steps[] = {
      {kFirst, nullptr, 1, 0, 0}, {kNext, nullptr, 1, 1, 0},  {kNext, nullptr, 1, 9, 0},
      {kNext, nullptr, 0, 10, 0}, {kNext, nullptr, 0, 10, 0}, {kFirst, "f", 1, 9, 0},
      {kFirst, "g1", 1, 1, 0},    {kNext, "a", 0, 10, 0},     {kHome, nullptr, 1, 0, 0},
      {kFirst, "d", 0, 10, 0},    {kEnd, nullptr, -1, 10, 0}, {kFirst, "g1", 1, 1, 0},
      {kEnter, nullptr, 1, 2, 2}, {kNext, nullptr, 1, 3, 2},  {kNext, nullptr, 1, 4, 2},
      {kNext, nullptr, 1, 7, 2},  {kNext, nullptr, 0, 8, 2},  {kNext, nullptr, 0, 9, 2},
      {kFirst, "d", 0, 8, 2},     {kFirst, "e", 1, 7, 2},     {kEnd, nullptr, -1, 8, 2},
      {kFirst, "g2", 1, 4, 2},    {kEnter, nullptr, 1, 5, 5}, {kNext, "d", 0, 6, 5},
      {kLeave, nullptr, 1, 4, 2}, {kLeave, nullptr, 1, 1, 0}, {kLeave, nullptr, 0, 1, 0},
      {kAt, nullptr, 1, 6, 0},    {kEnter, nullptr, 0, 6, 0}, {kNext, nullptr, 0, 7, 0},
  };
  for (const Step& s : steps) {
    int result = -1;
    switch (s.op) {
      case kFirst:
        result = arch_first(a_, s.name);
        break;
      case kNext:
        result = arch_next(a_, s.name);
        break;
      case kHome:
        result = arch_home(a_);
        break;
      case kEnd:
        arch_end(a_);
        break;
      case kEnter:
        result = arch_enter(a_);
        break;
      case kLeave:
        result = arch_leave(a_);
        break;
      case kAt:
        result = vect_at(a_->records, 6, nullptr, nullptr);
        break;
    }
    const std::string where = "step " + std::to_string(&s - steps);
    EXPECT_EQ(result, s.result) << where;
    EXPECT_EQ(a_->records->cursor, s.cursor) << where;
    EXPECT_EQ(a_->home, s.home) << where;
  }
  // Every enter was matched by a leave, so both stacks are empty.
  EXPECT_EQ(a_->home_stack->count, 0);
  EXPECT_EQ(a_->cursor_stack->count, 0);
}

TEST_F(Arch, EnteringADataRecordMakesItAGroupThatKeepsItsContent) {
  ASSERT_EQ(arch_post(a_, "x"), 1);
  ASSERT_EQ(arch_data(a_, "ab", 2), 1);
  ASSERT_EQ(arch_enter(a_), 1);
  // The data record becomes an opener that keeps its content "ab", and its closer is inserted
  // after it with the cursor on it.
  EXPECT_EQ(Records(a_), "1 x 2 =ab\n-1 x 0\n");
  EXPECT_EQ(a_->records->cursor, 1);
  EXPECT_EQ(arch_first(a_, nullptr), 0);  // the group is empty
  // The new record goes before the closer, at index 1.
  ASSERT_EQ(arch_post(a_, "in"), 1);      // goes before the closer
  EXPECT_EQ(a_->records->cursor, 1);
  EXPECT_EQ(arch_first(a_, "in"), 1);
  ASSERT_EQ(arch_leave(a_), 1);
  EXPECT_EQ(a_->records->cursor, 0);
  ASSERT_EQ(arch_store(a_, Path("out.arch").c_str()), 1);
  EXPECT_EQ(Read("out.arch"), Opener("x", "ab") + Data("in", "") + Closer("x"));
}

TEST_F(Arch, PostAndTouchTakeOnlyNamesThatReadBack) {
  struct Case {
    const char* name;
    int result;
  } cases[] = {
      {nullptr, 0}, {"", 0}, {"a.", 0}, {"a:", 0}, {"a.b", 1}, {"x", 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PrintedBy([&] { EXPECT_EQ(arch_post(a_, c.name), c.result) << c.name; }), "");
  const std::string longest(ARCH_LONGEST_NAME, 'n');
  EXPECT_EQ(arch_post(a_, longest.c_str()), 1);
  EXPECT_EQ(arch_post(a_, (longest + "n").c_str()), 0);
  // Unlike post, a refused touch prints its error lines.
  EXPECT_EQ(PrintedBy([&] { EXPECT_EQ(arch_touch(a_, (longest + "n").c_str()), 0); }),
            "arch.cpp:N:\t\tarch_touch: \narch.cpp:N:\tarch_touch.\n");
  // Touch finds "x" at 1. The records are a.b, x and the longest name, so "y" is added at 3,
  // making 4.
  EXPECT_EQ(arch_touch(a_, "x"), 1);  // found, not added again
  EXPECT_EQ(a_->records->cursor, 1);
  EXPECT_EQ(arch_touch(a_, "y"), 1);
  EXPECT_EQ(a_->records->cursor, 3);
  EXPECT_EQ(a_->records->count, 4);
}

TEST_F(Arch, CrapDeletesTheRecordWithItsSubtree) {
  const std::string path = Write("tree.arch", Data("a", "1") + Opener("g", "2") + Data("b", "3") +
                                                  Closer("g") + Data("c", "4"));
  ASSERT_EQ(arch_load(a_, path.c_str()), 1);
  ASSERT_EQ(arch_first(a_, "g"), 1);
  ASSERT_EQ(arch_lock(a_, nullptr, nullptr), 1);
  // Crap on g removes the opener, b and the closer. The cursor stays at 1, which now holds c.
  EXPECT_EQ(PrintedBy([&] { EXPECT_EQ(arch_crap(a_), 1); }), "crap: g\n");
  EXPECT_EQ(Records(a_), "0 a 1\n0 c 1\n");
  EXPECT_EQ(a_->records->cursor, 1);
  EXPECT_EQ(Name(), "c"s);
  EXPECT_EQ(PrintedBy([&] { EXPECT_EQ(arch_crap(a_), 1); }), "crap: c\n");
  EXPECT_EQ(Records(a_), "0 a 1\n");
  // After c is gone the cursor is past the last record, so there is nothing to delete.
  EXPECT_EQ(PrintedBy([&] { EXPECT_EQ(arch_crap(a_), 0); }),  // cursor after the last record
            "arch.cpp:N:\t\tarch_crap: \narch.cpp:N:\tarch_crap.\n");

  // Loading adds to the one record left. The count is 1 + 5 = 6, and index 4 is the loaded g's
  // closer.
  ASSERT_EQ(arch_load(a_, path.c_str()), 1);
  ASSERT_EQ(vect_at(a_->records, 4, nullptr, nullptr), 1);  // the closer of g
  // A closer cannot be deleted, and the refusal prints nothing.
  EXPECT_EQ(PrintedBy([&] { EXPECT_EQ(arch_crap(a_), 0); }), "");
  EXPECT_EQ(a_->records->count, 6);
}

TEST_F(Arch, DataAndRead) {
  ASSERT_EQ(arch_post(a_, "r"), 1);
  struct Case {
    const void* source;
    int32_t size;
    std::string content;
  } writes[] = {
      {"abc", -1, "abc\0"s}, {u"\u044f", -2, "\x4f\x04\0\0"s},
      {"xy", 2, "xy"},       {nullptr, 3, "\0\0\0"s},
      {"", 0, ""},
  };
  for (const Case& w : writes) {
    ASSERT_EQ(arch_data(a_, w.source, w.size), 1) << w.content;
    EXPECT_EQ(Records(a_), "0 r " + std::to_string(w.content.size()) +
                               (w.content.empty() ? "" : " =" + w.content) + "\n");
  }
  // Size -1 needs a source, and sizes below -2 are refused.
  EXPECT_EQ(arch_data(a_, nullptr, -1), 0);
  EXPECT_EQ(arch_data(a_, "abc", -3), 0);

  ASSERT_EQ(arch_data(a_, "abc", -1), 1);
  struct Read {
    int32_t size;
    int result;
  } reads[] = {{-1, 1}, {4, 1}, {3, 0}, {5, 0}, {-2, 0}};
  for (const Read& r : reads) {
    char out[8] = {};
    EXPECT_EQ(arch_read(a_, out, r.size), r.result) << r.size;
    if (r.result) {
      EXPECT_STREQ(out, "abc");
    }
  }
  // Neither -1 nor -2 finds a terminator in "abcd".
  ASSERT_EQ(arch_data(a_, "abcd", 4), 1);  // no terminator within the content
  char out[8];
  EXPECT_EQ(arch_read(a_, out, -1), 0);
  EXPECT_EQ(arch_read(a_, out, -2), 0);
}

TEST_F(Arch, LockHangUnlock) {
  ASSERT_EQ(arch_post(a_, "fresh"), 1);
  // A new record with no content and no file cannot be locked.
  EXPECT_EQ(PrintedBy([&] { EXPECT_EQ(Locked(), "(not locked)"); }),
            "arch.cpp:N:\t\tarch_lock: \narch.cpp:N:\tarch_lock.\n");
  ASSERT_EQ(arch_data(a_, "mem", 3), 1);
  uint8_t* data = nullptr;
  ASSERT_EQ(arch_lock(a_, &data, nullptr), 1);
  // The locked pointer is the record's own data buffer.
  EXPECT_EQ(data, reinterpret_cast<const arch_record_t*>(a_->records->data)[0].data);
  // Content made by arch_data stays in memory after unlock.
  ASSERT_EQ(arch_unlock(a_), 1);  // content in memory stays
  EXPECT_EQ(Locked(), "mem");

  const std::string path = Write("in.arch", Data("a", "abc") + Data("b", "def"));
  arch_t* b = nullptr;
  ASSERT_EQ(arch_ff(&b, path.c_str()), 1);
  std::swap(a_, b);
  arch_release(&b);
  // Hang fails when nothing is locked.
  EXPECT_EQ(arch_hang(a_), 0);  // nothing loaded yet
  ASSERT_EQ(arch_first(a_, "a"), 1);
  ASSERT_EQ(arch_lock(a_, &data, nullptr), 1);
  data[0] = 'X';
  // Without hang, unlock drops the change and the next lock reads the file again.
  ASSERT_EQ(arch_unlock(a_), 1);
  EXPECT_EQ(Locked(), "abc");
  ASSERT_EQ(arch_first(a_, "b"), 1);
  ASSERT_EQ(arch_lock(a_, &data, nullptr), 1);
  data[0] = 'Y';
  // Hang keeps the change, so it survives unlock and is stored.
  ASSERT_EQ(arch_hang(a_), 1);
  ASSERT_EQ(arch_unlock(a_), 1);
  EXPECT_EQ(Locked(), "Yef");
  ASSERT_EQ(arch_store(a_, nullptr), 1);  // onto its own file
  EXPECT_EQ(Read("in.arch"), Data("a", "abc") + Data("b", "Yef"));
}

TEST_F(Arch, CleanDropsContentInMemory) {
  ASSERT_EQ(arch_post(a_, "m"), 1);
  ASSERT_EQ(arch_data(a_, "mem", 3), 1);
  arch_clean(a_);
  // Clean drops the content and the shown size goes to 0. The record is stored with empty content.
  EXPECT_EQ(Records(a_), "0 m 0\n");
  EXPECT_EQ(PrintedBy([&] { EXPECT_EQ(Locked(), "(not locked)"); }),
            "arch.cpp:N:\t\tarch_lock: \narch.cpp:N:\tarch_lock.\n");
  ASSERT_EQ(arch_store(a_, Path("out.arch").c_str()), 1);
  EXPECT_EQ(Read("out.arch"), Data("m", ""));
  // Unload removes the records but keeps the path.
  EXPECT_EQ(arch_unload(a_), 1);
  EXPECT_EQ(a_->records->count, 0);
  EXPECT_EQ(a_->path, Path("out.arch"));
}

TEST_F(Arch, ModifiedFlag) {
  const std::string path = Write("in.arch", Opener("g") + Closer("g") + Data("a", "abc"));
  enum Op {
    kLoad,
    kNavigate,
    kLockUnlock,
    kHang,
    kStore,
    kToGroup,
    kEnter,
    kPost,
    kData,
    kLeave,
    kCrap
  };
  struct Step {
    Op op;
    int modified;
  } steps[] = {
      {kLoad, 0},    {kNavigate, 0}, {kLockUnlock, 0}, {kHang, 1}, {kStore, 0},
      {kToGroup, 0}, {kEnter, 0},    {kPost, 1},       {kData, 1}, {kLeave, 0},
      {kCrap, 1},    {kPost, 1},     {kEnter, 1},  // a data record becomes a group
  };
  for (const Step& s : steps) {
    switch (s.op) {
      case kLoad:
        ASSERT_EQ(arch_load(a_, path.c_str()), 1);
        break;
      case kPost:
        ASSERT_EQ(arch_post(a_, "p"), 1);
        break;
      case kData:
        ASSERT_EQ(arch_data(a_, "d", 1), 1);
        break;
      case kLockUnlock:
        ASSERT_EQ(arch_first(a_, "a"), 1);
        ASSERT_EQ(arch_lock(a_, nullptr, nullptr), 1);
        ASSERT_EQ(arch_unlock(a_), 1);
        ASSERT_EQ(arch_lock(a_, nullptr, nullptr), 1);
        break;
      case kHang:
        ASSERT_EQ(arch_hang(a_), 1);
        break;
      case kEnter:
        ASSERT_EQ(arch_enter(a_), 1);
        break;
      case kLeave:
        ASSERT_EQ(arch_leave(a_), 1);
        break;
      case kCrap:
        ASSERT_EQ(PrintedBy([&] { EXPECT_EQ(arch_crap(a_), 1); }), "crap: g\n");
        break;
      case kStore:
        ASSERT_EQ(arch_store(a_, nullptr), 1);
        break;
      case kNavigate:
        ASSERT_EQ(arch_first(a_, "g"), 1);
        ASSERT_EQ(arch_next(a_, nullptr), 1);
        break;
      case kToGroup:
        ASSERT_EQ(arch_first(a_, "g"), 1);
        break;
    }
    EXPECT_EQ(arch_modified(a_), s.modified) << "step " << &s - steps;
  }
  // A set flag survives storing.
  ASSERT_EQ(arch_post(a_, "q"), 1);
  ASSERT_EQ(arch_store(a_, nullptr), 1);
  EXPECT_EQ(arch_modified(a_), 1);
}

TEST_F(Arch, DumpPrintsTheTree) {
  const std::string path = Write(
      "in.arch", Opener("g") + Data("d", "12") + Opener("h", "x") + Closer("h") + Closer("g"));
  ASSERT_EQ(arch_load(a_, path.c_str()), 1);
  // One space of indent per depth. Openers show their size and closers show none.
  EXPECT_EQ(PrintedBy([&] { arch_dump(a_); }),
            "[g:] (size: 0)\n [d] (size: 2)\n [h:] (size: 1)\n [h.]\n[g.]\n");
}

}  // namespace
