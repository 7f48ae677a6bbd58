/*
 * Exercises the rtl file layer on a real file system. It covers joining and case-insensitive
 * lookup of names within a folder, listings ordered as Windows orders them, and whole-file
 * replacement through a temporary file that leaves the old file whole on failure. It also covers
 * new files and moves that never overwrite, Russian error messages, private temporary folders, and
 * names for folders Windows-1251 cannot spell. FilesTest gives each test an empty folder of its
 * own and removes it afterwards. Put and Get take raw UTF-8 paths, while Dir and Name convert them
 * with FromUtf8 for the rtl calls. Failures and concurrency come from forked children, which
 * report back through their exit status or through pipes.
 */
#include "rtl/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "rtl/streams.h"

namespace {

namespace fs = std::filesystem;

class FilesTest : public testing::Test {
 protected:
  // The process id keeps apart the folders of runs made at the same time, and removing first
  // clears what an interrupted earlier run left.
  void SetUp() override {
    // A folder of each test's own: a process sweeps a folder once, at its first save there.
    dir_ = fs::path(testing::TempDir()) /
           ("files_" + std::to_string(::getpid()) + "_" +
            testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Binary mode keeps bytes such as "\r\n" exactly as given. A name in a missing folder writes
  // nothing and reports nothing.
  void Put(const std::string& utf8Name, const std::string& content) {
    std::ofstream(dir_ / utf8Name, std::ios::binary) << content;
  }
  // A missing file reads as an empty string.
  std::string Get(const std::string& utf8Name) {
    std::ifstream in(dir_ / utf8Name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }
  rtl::AnsiString Dir() { return rtl::FromUtf8(dir_.string()); }
  rtl::AnsiString Name(const std::string& utf8Name) {
    return rtl::FromUtf8((dir_ / utf8Name).string());
  }
  fs::path dir_;
};

// The text of the error a failed operation throws, under the Russian locale the programs run in,
// whose system reasons are Russian too.
std::string MessageOf(const std::function<void()>& operation) {
  // Returning the hint as the message makes the caller's comparison fail with it.
  if (!std::setlocale(LC_ALL, "ru_RU.UTF-8"))
    return "ru_RU.UTF-8 is missing; run scripts/install-deps";
  // This text is kept when nothing is thrown, so a missing error shows up as a mismatch. Only
  // rtl::Exception is caught.
  std::string message = "no error";
  try {
    operation();
  } catch (const rtl::Exception& e) {
    message = rtl::ToUtf8(e.Message());
  }
  std::setlocale(LC_ALL, "C");
  return message;
}

// SafeJoin takes only one plain name. An empty result means refusal, here of the empty name, . and
// .., any slash, and an embedded NUL. A backslash, or a leading .. inside a longer name, is an
// ordinary character.
TEST(SafeJoin, RefusesNamesThatWouldLeaveTheFolder) {
  struct Case {
    std::string name;
    const char* joined;
  } cases[] = {
      {"a.jpg", "/base/a.jpg"},
      {"..a", "/base/..a"},
      {"a b.wav", "/base/a b.wav"},
      {"a\\b.jpg", "/base/a\\b.jpg"},  // an ordinary character here
      {"", ""},
      {".", ""},
      {"..", ""},
      {"/etc/passwd", ""},
      {"../x", ""},
      {"sub/x", ""},
      {"x/", ""},
      {std::string("a\0b", 3), ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rtl::SafeJoin("/base", c.name), c.joined) << c.name;
    // For accepted names, a trailing slash on the base adds no second slash, and an empty base
    // gives the name alone.
    if (*c.joined) {
      EXPECT_EQ(rtl::SafeJoin("/base/", c.name), c.joined) << c.name;
      EXPECT_EQ(rtl::SafeJoin("", c.name), c.name) << c.name;
    }
  }
}

TEST_F(FilesTest, LookupFallsBackToTheOneCaseInsensitiveMatch) {
  Put("Фото.JPG", "1");
  Put("twice.png", "2");
  Put("TWICE.png", "3");
  Put("exact.wav", "4");
  Put("Exact.wav", "5");
  struct Case {
    const char* asked;
    const char* found;
  } cases[] = {
      {"фото.jpg", "Фото.JPG"},  // the one match, Cyrillic case folded
      {"Фото.JPG", "Фото.JPG"},   {"Twice.png", "Twice.png"},  // two matches: none chosen
      {"exact.wav", "exact.wav"},                              // an exact match wins
      {"none.bmp", "none.bmp"},
  };
  // When no entry matches, or more than one matches without regard to case, the asked name comes
  // back joined to the folder, so opening it fails as it would have. Only a name that leaves the
  // folder gives an empty result.
  for (const auto& c : cases)
    EXPECT_EQ(rtl::FindInFolder(Dir(), rtl::FromUtf8(c.asked)), Name(c.found)) << c.asked;
  EXPECT_EQ(rtl::FindInFolder(Dir(), "../x"), "");
}

TEST_F(FilesTest, LookupFollowsSubfoldersAndRefusesWhatLeavesTheFolder) {
  fs::create_directories(dir_ / "media/Картинки/Флаги");
  fs::create_directories(dir_ / "media/sub");
  Put("media/Картинки/Флаг.PNG", "1");
  Put("media/Картинки/Флаги/Франция.gif", "2");
  Put("media/sub/a.png", "3");
  Put("media/Фото.jpg", "4");
  Put("outside.png", "5");
  // наружу leads to the test folder above media, so anything reached through it leaves media.
  // внутрь leads to a subfolder and stays inside.
  fs::create_directory_symlink(dir_, dir_ / "media/наружу");
  fs::create_directory_symlink(dir_ / "media/sub", dir_ / "media/внутрь");
  fs::create_symlink(dir_ / "outside.png", dir_ / "media/ссылка.png");
  fs::create_symlink(dir_ / "media/Фото.jpg", dir_ / "media/копия.jpg");
  const rtl::AnsiString media = Name("media");
  struct Case {
    const char* asked;
    const char* found;  // under media; empty: refused
  } cases[] = {
      {"Картинки\\Флаг.PNG", "Картинки/Флаг.PNG"},
      {"Картинки/Флаг.PNG", "Картинки/Флаг.PNG"},
      {"картинки\\флаг.png", "Картинки/Флаг.PNG"},  // each part without regard to case
      {"КАРТИНКИ/флаги\\франция.GIF", "Картинки/Флаги/Франция.gif"},
      {"sub//./a.png", "sub/a.png"},
      {"sub\\..\\фото.JPG", "Фото.jpg"},
      {"нет/a.png", "нет/a.png"},  // missing: named as asked, so that opening fails
      {"sub/нет.png", "sub/нет.png"},
      {"внутрь/a.png", "внутрь/a.png"},  // a link that stays inside
      {"копия.jpg", "копия.jpg"},
      {"..\\outside.png", ""},
      {"sub/../../outside.png", ""},
      {"/etc/passwd", ""},
      {"\\etc\\passwd", ""},
      {"наружу/outside.png", ""},  // links that leave the folder
      {"ссылка.png", ""},
      {"sub/..", ""},
      {"", ""},
  };
  // Backslashes and slashes both separate parts, empty and . parts drop out, and .. steps back one
  // part. Each existing part takes its name as on disk, and a link that stays inside keeps its own
  // name in the result. A path that ends at media itself, such as sub/.., or anywhere outside
  // media, gives an empty result.
  for (const auto& c : cases) {
    const rtl::AnsiString asked = rtl::FromUtf8(c.asked);
    const rtl::AnsiString expected = *c.found ? media + "/" + rtl::FromUtf8(c.found) : "";
    EXPECT_EQ(rtl::FindInFolder(media, asked), expected) << c.asked;
  }
  // An embedded NUL is refused as well.
  EXPECT_EQ(rtl::FindInFolder(media, std::string("sub/a\0b", 7)), "");
}

// However the file system keeps them, a folder lists as on Windows: by name without regard to
// case, character code after character code.
TEST_F(FilesTest, ListingIsSortedByNameAsWindowsListsAFolder) {
  // Names compare folded to upper case, so _ follows Zoo, and digits compare as characters, so 10
  // comes before 2. A shorter prefix comes first. Ё sorts before А because its Windows-1251 code
  // is lower.
  const std::vector<std::string> sorted = {
      ".hidden", "10 класс", "2 класс", "Algebra",   "geometry", "Zoo",      "_черновик",
      "ёж",      "Ёлка",     "алгебра", "Алгебра 2", "Бег",      "Биология", "яблоко"};
  // Made in another order than the one listed; a folder sorts among the files.
  for (auto name = sorted.rbegin(); name != sorted.rend(); ++name)
    if (*name == "Биология")
      fs::create_directory(dir_ / *name);
    else
      Put(*name, "");
  std::vector<std::string> got;
  // diskName is the name as it is on disk and compares directly with the UTF-8 names made. name
  // needs ToUtf8, as the next test shows.
  for (const rtl::FolderEntry& e : rtl::ListFolder(Dir())) got.push_back(e.diskName);
  EXPECT_EQ(got, sorted);
}

TEST_F(FilesTest, ListingIncludesHiddenEntriesWithTheirKinds) {
  Put(".hidden", "");
  Put("тест.qv", "");
  fs::create_directory(dir_ / "папка");
  fs::create_symlink(dir_ / "тест.qv", dir_ / "link");
  auto entries = rtl::ListFolder(Dir());
  std::vector<std::pair<std::string, rtl::EntryKind>> got;
  for (const auto& e : entries) got.emplace_back(rtl::ToUtf8(e.name), e.kind);
  // The list is sorted because only the set of entries and their kinds is checked. A link to a
  // file lists as a file.
  std::sort(got.begin(), got.end());
  using K = rtl::EntryKind;
  EXPECT_EQ(
      got,
      (decltype(got){
          {".hidden", K::File}, {"link", K::File}, {"папка", K::Folder}, {"тест.qv", K::File}}));
  EXPECT_THROW(rtl::ListFolder(Name("missing")), rtl::EFOpenError);
  EXPECT_TRUE(rtl::FileExists(Name("тест.qv")));
  EXPECT_FALSE(rtl::FileExists(Name("папка")));
  EXPECT_TRUE(rtl::DirectoryExists(Name("папка")));
  EXPECT_FALSE(rtl::DirectoryExists(Name("тест.qv")));
  // DeleteFile reports false once the file is gone, and also for a folder.
  EXPECT_TRUE(rtl::DeleteFile(Name("тест.qv")));
  EXPECT_FALSE(rtl::DeleteFile(Name("тест.qv")));
  EXPECT_FALSE(rtl::DeleteFile(Name("папка")));
}

TEST_F(FilesTest, ReplaceKeepsTheOldFileWholeWhenWritingFails) {
  Put("result.qvl", "old result");
  int message[2];
  ASSERT_EQ(::pipe(message), 0);
  // Only the child takes the file-size limit, so the test process keeps writing normally.
  pid_t child = ::fork();
  if (child == 0) {
    // A file size limit makes the write fail part way, as a full disk would.
    std::signal(SIGXFSZ, SIG_IGN);
    // This sets a soft and hard limit of 16 bytes. The 1000-byte write passes it, and with SIGXFSZ
    // ignored the write fails with an error instead of ending the process.
    rlimit limit{16, 16};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const std::string text =
        MessageOf([&] { rtl::ReplaceFile(Name("result.qvl"), std::string(1000, 'n')); });
    (void)!::write(message[1], text.data(), text.size());
    ::_exit(0);
  }
  ::close(message[1]);
  std::string told;
  char buffer[256];
  // Reads until end of file, which comes only because the parent closed its own write end and the
  // child has exited.
  for (ssize_t n; (n = ::read(message[0], buffer, sizeof buffer)) > 0;) told.append(buffer, n);
  ::close(message[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The message names the file in quotes, followed by the system's reason for the failed write
  // under ru_RU.UTF-8.
  EXPECT_EQ(told, "Не удаётся записать файл \"" + (dir_ / "result.qvl").string() +
                      "\". Файл слишком велик");
  EXPECT_EQ(Get("result.qvl"), "old result");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), {}), 1);  // no temporary file left

  // Without a limit, the same call replaces the content.
  rtl::ReplaceFile(Name("result.qvl"), "new");
  EXPECT_EQ(Get("result.qvl"), "new");
  EXPECT_THROW(rtl::ReplaceFile(Name("missing/x.qvl"), "x"), rtl::EFOpenError);
}

TEST_F(FilesTest, ReplaceRemovesWhatSavesIntoTheFolderLeftWhenStoppedOutright) {
  Put("result.qvl", "old result");
  // Saves of other files of the folder ended by the file-size limit's signal in the middle of
  // their write, as a kill would. Each leaves its temporary file, and the second save removes
  // the first one's.
  for (const char* name : {"Иванов Иван_Тест_16.12.2026.qvl", "Петров_Тест_16.12.2026.qvl"}) {
    pid_t child = ::fork();
    if (child == 0) {
      // The zero core limit keeps the signal from leaving a core dump. The child ends by SIGXFSZ,
      // which it does not ignore here, so the _exit below runs only if ReplaceFile returned.
      rlimit limit{16, 16}, noCore{0, 0};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      ::setrlimit(RLIMIT_CORE, &noCore);
      rtl::ReplaceFile(Name(name), std::string(1000, 'n'));
      ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir_))
      if (entry.path().filename() != "result.qvl") left.push_back(entry.path().filename());
    ASSERT_EQ(left.size(), 1u) << name;
    // A temporary file takes the file's name, then .saving-, then a suffix.
    EXPECT_EQ(left[0].rfind(std::string(name) + ".saving-", 0), 0u) << left[0];
  }
  // What is no leftover stays: names of another form, a folder, a link (and what it leads
  // to), and the temporary file of a save still running (here a child that holds it locked).
  Put("result.qvl.backup", "b");
  // Each of these names differs from a mkostemp suffix of six letters or digits after .saving-: it
  // has five characters, has text after the suffix, or contains an underscore.
  Put("notes.saving-abc12", "short");
  Put("notes.saving-abc123.txt", "longer");
  Put("notes.saving-ab_123", "not mkostemp's");
  fs::create_directory(dir_ / "result.qvl.saving-folder");
  Put("linked", "l");
  fs::create_symlink(dir_ / "linked", dir_ / "link.qvl.saving-abc123");
  int ready[2], finish[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(finish), 0);
  // This child creates a temporary file, holds an exclusive flock on it, reports through ready and
  // then waits on finish, as a save still under way does.
  pid_t running = ::fork();
  if (running == 0) {
    int fd = ::open((dir_ / "other.qvl.saving-live00").c_str(), O_RDWR | O_CREAT, 0600);
    ::flock(fd, LOCK_EX);
    (void)!::write(ready[1], "r", 1);
    char done;
    (void)!::read(finish[0], &done, 1);
    ::_exit(0);
  }
  char r;
  // Waiting for the byte makes sure the lock is held before the sweep runs.
  ASSERT_EQ(::read(ready[0], &r, 1), 1);

  // This is the test process's first save in this folder, so this call sweeps it. Of all the names
  // present, it removes only the second killed save's temporary file.
  rtl::ReplaceFile(Name("result.qvl"), "new");
  (void)!::write(finish[1], "f", 1);
  ::waitpid(running, nullptr, 0);
  for (int fd : {ready[0], ready[1], finish[0], finish[1]}) ::close(fd);

  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir_))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{
                       "link.qvl.saving-abc123", "linked", "notes.saving-ab_123",
                       "notes.saving-abc12", "notes.saving-abc123.txt", "other.qvl.saving-live00",
                       "result.qvl", "result.qvl.backup", "result.qvl.saving-folder"}));
  EXPECT_EQ(Get("result.qvl"), "new");
  // The link's target is left untouched.
  EXPECT_EQ(Get("linked"), "l");
}

TEST_F(FilesTest, SavesIntoOneFolderAtOnceNeverTakeEachOthersTemporaryFiles) {
  // Savers that each start a process per save, so that every save sweeps the folder while the
  // others write theirs.
  constexpr int kSavers = 4, kSaves = 30;
  std::vector<pid_t> savers;
  for (int i = 0; i < kSavers; ++i) {
    pid_t saver = ::fork();
    if (saver == 0) {
      const rtl::AnsiString name = Name("saver " + std::to_string(i) + ".qvl");
      for (int save = 0; save < kSaves; ++save) {
        pid_t one = ::fork();
        // Every save runs in a process of its own, so each one sweeps the folder while the other
        // savers write. A save whose error DropErrors reports as false ends its saver with status
        // 1.
        if (one == 0)
          ::_exit(rtl::DropErrors([&] { rtl::ReplaceFile(name, std::to_string(save)); }) ? 0 : 1);
        int status = 0;
        if (::waitpid(one, &status, 0) != one || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
          ::_exit(1);
      }
      ::_exit(0);
    }
    savers.push_back(saver);
  }
  for (pid_t child : savers) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir_))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  // Only the four results remain, so no temporary file is left. Each result holds its saver's last
  // save.
  EXPECT_EQ(names,
            (std::vector<std::string>{"saver 0.qvl", "saver 1.qvl", "saver 2.qvl", "saver 3.qvl"}));
  EXPECT_EQ(Get("saver 2.qvl"), std::to_string(kSaves - 1));
}

TEST_F(FilesTest, FailedOperationsAreToldInRussian) {
  Put("есть.qvl", "0123456789");
  fs::create_directory(dir_ / "папка с тестами");
  // Open and read failures use the wording 'открыть', creation failures 'создать', and a folder
  // listing 'папку', each with the quoted path and the system's reason. Stream errors name no
  // file.
  const std::string dir = dir_.string();
  using rtl::FileMode;
  struct Case {
    const char* what;
    std::function<void()> operation;
    std::string message;
  } cases[] = {
      {"open a missing file", [&] { rtl::TFileStream(Name("нет файла.qvl"), FileMode::OpenRead); },
       "Не удаётся открыть файл \"" + dir + "/нет файла.qvl\". Нет такого файла или каталога"},
      {"open a folder", [&] { rtl::TFileStream(Name("папка с тестами"), FileMode::OpenReadWrite); },
       "Не удаётся открыть файл \"" + dir + "/папка с тестами\". Это каталог"},
      {"create in a missing folder",
       [&] { rtl::TFileStream(Name("нет/отчёт.txt"), FileMode::Create); },
       "Не удаётся создать файл \"" + dir + "/нет/отчёт.txt\". Нет такого файла или каталога"},
      {"read a missing file whole", [&] { rtl::ReadWholeFile(Name("нет.ini")); },
       "Не удаётся открыть файл \"" + dir + "/нет.ini\". Нет такого файла или каталога"},
      {"replace in a missing folder", [&] { rtl::ReplaceFile(Name("нет/settings.ini"), "x"); },
       "Не удаётся создать файл \"" + dir + "/нет/settings.ini\". Нет такого файла или каталога"},
      {"write a new file in a missing folder", [&] { rtl::WriteNewFile(Name("нет/a.qvl"), "x"); },
       "Не удаётся создать файл \"" + dir + "/нет/a.qvl\". Нет такого файла или каталога"},
      {"list a missing folder", [&] { rtl::ListFolder(Name("нет папки")); },
       "Не удаётся открыть папку \"" + dir + "/нет папки\". Нет такого файла или каталога"},
      {"read past the end",
       [&] {
         rtl::TFileStream file(Name("есть.qvl"), FileMode::OpenRead);
         char buffer[11];
         // Asks for 11 bytes of a 10-byte file. ReadBuffer fails rather than returning fewer
         // bytes.
         file.ReadBuffer(buffer, sizeof buffer);
       },
       "Ошибка чтения из потока"},
      {"write a file opened for reading",
       [&] { rtl::TFileStream(Name("есть.qvl"), FileMode::OpenRead).WriteBuffer("x"); },
       "Ошибка записи в поток"},
      {"seek before the start",
       [&] { rtl::TFileStream(Name("есть.qvl"), FileMode::OpenRead).SetPosition(-1); },
       "Недопустимая позиция в потоке"},
  };
  for (const auto& c : cases) EXPECT_EQ(MessageOf(c.operation), c.message) << c.what;
}

// Each link keeps its exact text while the file it finally leads to gets the bytes and keeps its
// permissions. A dangling link gets its target created.
TEST_F(FilesTest, ReplaceWritesThroughSymbolicLinksAndKeepsThem) {
  fs::create_directories(dir_ / "программа");
  fs::create_directories(dir_ / "общие файлы");
  struct Case {
    const char* what;
    const char* link;                // under dir_, replaced
    std::vector<std::string> chain;  // what link leads to, link by link
    const char* target;              // the file that gets the bytes, under dir_
    bool existed = true;             // false: a dangling link
  } cases[] = {
      {"absolute, same folder",
       "программа/a.ini",
       {(dir_ / "программа/shared a.ini").string()},
       "программа/shared a.ini"},
      {"relative, another folder",
       "программа/settings.ini",
       {"../общие файлы/settings.ini"},
       "общие файлы/settings.ini"},
      {"a chain",
       "программа/c.ini",
       {"../общие файлы/c link", (dir_ / "общие файлы/c.ini").string()},
       "общие файлы/c.ini"},
      {"dangling: the target is created",
       "программа/new.ini",
       {"../общие файлы/новый.ini"},
       "общие файлы/новый.ini",
       false},
  };
  for (const auto& c : cases) {
    // Each link of the chain sits where the one before it points.
    fs::path at = dir_ / c.link;
    std::vector<fs::path> links;
    for (const std::string& next : c.chain) {
      fs::create_symlink(next, at);
      links.push_back(at);
      // Relative link text resolves from the link's own folder, so программа/settings.ini with
      // ../общие файлы/settings.ini leads to общие файлы/settings.ini under the test folder.
      at = fs::path(next).is_absolute() ? fs::path(next) : at.parent_path() / next;
    }
    if (c.existed) {
      Put(c.target, "[Settings]\r\nIP=old\r\n");
      // Sets a mode that the new content must keep.
      fs::permissions(dir_ / c.target, fs::perms(0640));
    }
    rtl::ReplaceFile(Name(c.link), "[Settings]\r\nIP=new\r\n");
    for (std::size_t i = 0; i < links.size(); ++i) {
      EXPECT_TRUE(fs::is_symlink(links[i])) << c.what;
      EXPECT_EQ(fs::read_symlink(links[i]).string(), c.chain[i]) << c.what;
    }
    EXPECT_FALSE(fs::is_symlink(dir_ / c.target)) << c.what;
    EXPECT_EQ(Get(c.target), "[Settings]\r\nIP=new\r\n") << c.what;
    EXPECT_EQ(Get(c.link), "[Settings]\r\nIP=new\r\n") << c.what;
    if (c.existed) {
      EXPECT_EQ(fs::status(dir_ / c.target).permissions(), fs::perms(0640)) << c.what;
    }
  }
  // Nothing but the links and their targets: no temporary file beside either.
  std::vector<std::string> names;
  // Walks the whole tree, so a temporary file beside a link, or beside a target in the other
  // folder, would show up.
  for (const auto& entry : fs::recursive_directory_iterator(dir_))
    names.push_back(entry.path().lexically_relative(dir_).string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{
                       "общие файлы", "общие файлы/c link", "общие файлы/c.ini",
                       "общие файлы/settings.ini", "общие файлы/новый.ini", "программа",
                       "программа/a.ini", "программа/c.ini", "программа/new.ini",
                       "программа/settings.ini", "программа/shared a.ini"}));
}

TEST_F(FilesTest, ReplaceThroughLinksInALoopFailsAndWritesNothing) {
  fs::create_symlink("loop b", dir_ / "loop a");
  fs::create_symlink("loop a", dir_ / "loop b");
  // Resolving the loop fails with the system's too-many-links reason under the open wording, and
  // nothing is written.
  EXPECT_EQ(MessageOf([&] { rtl::ReplaceFile(Name("loop a"), "x"); }),
            "Не удаётся открыть файл \"" + (dir_ / "loop a").string() +
                "\". Слишком много уровней символьных ссылок");
  EXPECT_EQ(fs::read_symlink(dir_ / "loop a"), "loop b");
  EXPECT_EQ(fs::read_symlink(dir_ / "loop b"), "loop a");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), {}), 2);
}

TEST_F(FilesTest, NewFileTakesALinkOfItsNameForATakenName) {
  fs::create_symlink(dir_ / "nowhere", dir_ / "dangling");
  // A dangling link counts as a taken name. The call fails without creating the file the link
  // points to.
  EXPECT_FALSE(rtl::WriteNewFile(Name("dangling"), "mine"));
  EXPECT_FALSE(fs::exists(dir_ / "nowhere"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "dangling"));
}

TEST_F(FilesTest, MoveNeverReplacesAnExistingFile) {
  Put("a", "A");
  Put("b", "B");
  // The existing target blocks the move, and both files keep their content.
  EXPECT_FALSE(rtl::MoveFileNoReplace(Name("a"), Name("b")));
  EXPECT_EQ(Get("a"), "A");
  EXPECT_EQ(Get("b"), "B");
  EXPECT_TRUE(rtl::MoveFileNoReplace(Name("a"), Name("c")));
  EXPECT_FALSE(fs::exists(dir_ / "a"));
  EXPECT_EQ(Get("c"), "A");
}

TEST_F(FilesTest, NewFileIsWrittenWholeOnlyWhereNoneIs) {
  Put("taken", "theirs");
  EXPECT_FALSE(rtl::WriteNewFile(Name("taken"), "mine"));
  EXPECT_EQ(Get("taken"), "theirs");
  EXPECT_TRUE(rtl::WriteNewFile(Name("free"), "mine"));
  EXPECT_EQ(Get("free"), "mine");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), {}), 2);  // no temporary file left
  // A missing folder is an error, not a taken name.
  EXPECT_THROW(rtl::WriteNewFile(Name("missing/x"), "x"), rtl::EFOpenError);
}

TEST_F(FilesTest, PrivateTempFolderIsOwnAndSweepsWhatDeadProcessesLeft) {
  // PrivateTempFolder reads TMPDIR, so its folder is made inside the test folder.
  setenv("TMPDIR", dir_.c_str(), 1);
  pid_t dead = ::fork();
  // This child exits at once and is reaped, so its process id names no running process.
  if (dead == 0) ::_exit(0);
  ::waitpid(dead, nullptr, 0);
  std::string stale = "qvtest-" + std::to_string(dead) + "-abc123";
  // The parent of the test process is alive, so the folder named after it must survive the sweep.
  std::string alive = "qvtest-" + std::to_string(::getppid()) + "-def456";
  fs::create_directories(dir_ / stale / "sub");
  fs::create_directories(dir_ / alive);
  {
    rtl::PrivateTempFolder temp("qvtest");
    std::string path = rtl::ToUtf8(temp.Path());
    EXPECT_EQ(fs::path(path).parent_path(), dir_);
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // Only the owner may read, write or enter the folder.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    fs::create_directories(fs::path(path) / "inner");
    std::ofstream(fs::path(path) / "inner" / "a.wav") << "x";
    // By the time the folder is in use, the dead process's folder is gone and the living one's
    // remains.
    EXPECT_FALSE(fs::exists(dir_ / stale));
    EXPECT_TRUE(fs::exists(dir_ / alive));
    // Remove deletes the folder with everything in it, then leaves Path empty.
    temp.Remove();
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(temp.Path(), "");
  }
  unsetenv("TMPDIR");
}

// Where the temporary folder takes no folder (missing, or a file), the folder goes to the
// user's runtime folder, else to the cache folder; with none of them it cannot be made.
TEST_F(FilesTest, PrivateTempFolderFallsBackToThePrivatePlaces) {
  const char* const names[] = {"TMPDIR", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME"};
  std::map<std::string, std::optional<std::string>> saved;
  for (const char* name : names)
    if (const char* value = std::getenv(name)) saved[name] = value;
  fs::create_directories(dir_ / "run");
  fs::permissions(dir_ / "run", fs::perms::owner_all);
  Put("file", "not a folder");
  struct Case {
    const char* what;
    std::string tmp, runtime, cache;  // "" leaves the variable unset
    std::optional<fs::path> parent;   // none: EFOpenError
  } cases[] = {
      {"a missing temporary folder", (dir_ / "none").string(), (dir_ / "run").string(),
       (dir_ / "cache").string(), dir_ / "run"},
      {"a file as the temporary folder, no runtime folder", (dir_ / "file").string(), "",
       (dir_ / "cache").string(), dir_ / "cache" / "quivora"},
      {"no place at all", (dir_ / "none").string(), "", (dir_ / "file").string(), std::nullopt},
  };
  // With TMPDIR missing, the runtime folder itself becomes the parent. With no runtime folder
  // either, the parent is a subfolder of the cache folder, made as needed because dir_/cache does
  // not exist yet. A file in place of the cache folder leaves nowhere to make the folder.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& [name, value] :
         {std::pair{names[0], c.tmp}, std::pair{names[1], c.runtime}, std::pair{names[2], c.cache}})
      value.empty() ? ::unsetenv(name) : ::setenv(name, value.c_str(), 1);
    if (!c.parent) {
      EXPECT_THROW(rtl::PrivateTempFolder("qvtest"), rtl::EFOpenError);
      continue;
    }
    rtl::PrivateTempFolder temp("qvtest");
    // SystemPath turns the rtl name back into a file-system path for the checks.
    const fs::path path = rtl::SystemPath(temp.Path());
    EXPECT_EQ(path.parent_path(), *c.parent);
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
  }
  // Values found at the start are put back, and variables that were unset are unset again.
  for (const char* name : names)
    saved.count(name) ? ::setenv(name, saved[name]->c_str(), 1) : ::unsetenv(name);
}

TEST(AppDir, IsTheFolderOfTheProgramFile) {
  rtl::AnsiString dir = rtl::AppDir();
  ASSERT_FALSE(dir.empty());
  // There is no trailing slash, so the folder plus "/rtl_tests" is the program file.
  EXPECT_NE(dir.back(), '/');
  EXPECT_TRUE(rtl::FileExists(dir + "/rtl_tests"));
}

// Folders whose names Windows-1251 cannot hold: a character it lacks, or its own bytes as
// copied from Windows, which are no UTF-8.
const char* const kUnspellableNames[] = {"Итоги 李", "\xC8\xF2\xEE\xE3\xE8"};

TEST_F(FilesTest, AFolderOfAnyNameIsNamedSoThatItsFilesOpen) {
  for (const std::string name : {"plain", "Папка с пробелом"}) {
    fs::create_directory(dir_ / name);
    // A name Windows-1251 can hold comes back as the folder's own path.
    EXPECT_EQ(rtl::FolderNamed({(dir_ / name).string()}), Name(name));
  }
  for (const std::string name : kUnspellableNames) {
    fs::create_directory(dir_ / name);
    Put(name + "/f", name);
    // For the other names, some non-empty name is made under which the folder's files still open.
    const rtl::AnsiString named = rtl::FolderNamed({(dir_ / name).string()});
    ASSERT_FALSE(named.empty());
    EXPECT_EQ(rtl::ReadWholeFile(named + "/f"), name);
    EXPECT_EQ(rtl::FolderNamed({(dir_ / name).string()}), named);  // one name for one folder
  }
  // A missing folder gets no name.
  EXPECT_EQ(rtl::FolderNamed({(dir_ / "нет 李").string()}), "");
}

// The test program copied into such folders runs its test of the program folder there.
TEST_F(FilesTest, TheProgramFolderIsNamedWhateverItsName) {
  for (const std::string name : kUnspellableNames) {
    fs::create_directory(dir_ / name);
    const fs::path copy = dir_ / name / "rtl_tests";
    // /proc/self/exe is the running test program. Its copy runs only the AppDir test, which checks
    // that the program finds itself inside the unspellable folder.
    fs::copy_file("/proc/self/exe", copy);
    // The single quotes keep the spaces in the path together for the shell.
    const std::string command =
        "'" + copy.string() + "' --gtest_filter=AppDir.IsTheFolderOfTheProgramFile >/dev/null";
    // std::system returns 0 only when the copied program exits with 0, that is, when its test
    // passes.
    EXPECT_EQ(std::system(command.c_str()), 0) << name;
  }
}

}  // namespace
