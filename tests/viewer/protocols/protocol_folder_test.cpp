/*
 * Tests the viewer's protocol functions: ReadResultRow takes a row's name and cells from a
 * protocol's lines, ReadResultsFolder lists a folder's protocol files and reads each while
 * counting those it passes over, BuildProtocolFileName rebuilds a save's file name from a row, and
 * CompleteTakerName appends text to a taker's name, rewrites the name line and moves the file to
 * the new name. The fixture gives each test a private temp folder and writes protocols through the
 * formats library. The kill test forks completions and kills them at random moments to check that
 * the folder never holds none or two copies of the protocol.
 */
#include "protocols/protocol_folder.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "formats/protocol_files.h"
#include "rtl/convert.h"
#include "rtl/files.h"

namespace {

using rtl::AnsiString;
using rtl::TStringList;
using viewer::ResultRow;

TStringList Lines(const std::vector<AnsiString>& lines) {
  TStringList list;
  for (const AnsiString& line : lines) list.Add(line);
  return list;
}

// The header of every default protocol: test Физика, then the date and the time between "(" and
// "\", which the expected rows take back as 14.12.2026 and 10:05:33.
AnsiString Physics() {
  return "Результаты тестирования по тесту: Физика от (14.12.2026\\10:05:33)"_a;
}

// A protocol as the shell writes it, with the taker, group and the three end values.
std::vector<AnsiString> Protocol(const AnsiString& taker, const AnsiString& right = "7",
                                 const AnsiString& wrong = "3") {
  return {Physics(),
          "",
          "Ф.И.О = "_a + taker,
          "Группа = 9А"_a,
          "",
          "Вопрос № 1 = верно ( 100% ) [2]"_a,
          "Верные ответы = "_a + right,
          "Неверные ответы = "_a + wrong,
          "Баллы в процентах = 85 %"_a};
}

// The cells go in the order group, test, date, time, right, wrong, percent, the order the viewer's
// cell array uses.
ResultRow Row(AnsiString name, AnsiString group, AnsiString test, AnsiString date, AnsiString time,
              AnsiString right, AnsiString wrong, AnsiString percent) {
  return ResultRow{std::move(name),
                   {std::move(group), std::move(test), std::move(date), std::move(time),
                    std::move(right), std::move(wrong), std::move(percent)}};
}

// Returns after the presence check so that a missing row is never dereferenced; each cell mismatch
// reports its index together with the case's name.
void ExpectRow(const std::optional<ResultRow>& actual, const std::optional<ResultRow>& expected,
               const char* what) {
  ASSERT_EQ(actual.has_value(), expected.has_value()) << what;
  if (!actual) return;
  EXPECT_EQ(actual->name, expected->name) << what;
  for (int c = 0; c < viewer::kResultCells; ++c)
    EXPECT_EQ(actual->cells[c], expected->cells[c]) << what << ", cell " << c;
}

TEST(ReadResultRow, TakesEachValueFromItsLine) {
  // Each case traces one rule of the reader. The test name is cut one character before the first
  // "от": in "Физика от" that drops the blank, but in "Работа" the "от" starts at index 3, so "Ра"
  // is left. A header without "(" and "\" gives an empty date, and its first eight characters,
  // "Результа", as the time. A group line that ends after the blank gives "неизвестно".
  struct Case {
    const char* what;
    std::vector<AnsiString> lines;
    // The right-answers label must not match inside "Неверные ответы", a percent needs its "%",
    // and the first of two marked lines wins; row stays nullopt for three lines, an empty first
    // line or no lines at all.
    std::optional<ResultRow> row;
  } cases[] = {
      {"a protocol of the shell", Protocol("Иванов И.И."_a),
       Row("Иванов И.И."_a, "9А"_a, "Физика"_a, "14.12.2026", "10:05:33", "7", "3", "85")},
      {"a group line that ends after the blank",
       {Physics(), "", "Ф.И.О = Петров"_a, "Группа = "_a},
       Row("Петров"_a, "неизвестно"_a, "Физика"_a, "14.12.2026", "10:05:33", "", "", "")},
      {"a test name holding \"от\" is cut before it",
       {"Результаты тестирования по тесту: Работа с отчётом от (01.02.2026\\09:00:00)"_a, "",
        "Ф.И.О = Ким"_a, "Группа = 1"_a},
       Row("Ким"_a, "1", "Ра"_a, "01.02.2026", "09:00:00", "", "", "")},
      {"a first line without \"(\" and \"\\\"",
       {"Результаты"_a, "", "Ф.И.О = Ли"_a, "Группа = 2"_a},
       Row("Ли"_a, "2", "", "", "Результа"_a, "", "", "")},
      {"a name line without \"=\" loses its first character",
       {Physics(), "", "ФИО Орлов"_a, "Группа = 3"_a},
       Row("ИО Орлов"_a, "3", "Физика"_a, "14.12.2026", "10:05:33", "", "", "")},
      {"\"Верные ответы\" is not found inside \"Неверные ответы\"",
       {Physics(), "", "Ф.И.О = Ан"_a, "Группа = 4"_a, "Неверные ответы = 2"_a},
       Row("Ан"_a, "4", "Физика"_a, "14.12.2026", "10:05:33", "", "2", "")},
      {"a percent line without \"%\"",
       {Physics(), "", "Ф.И.О = Ян"_a, "Группа = 5"_a, "Баллы в процентах = 85"_a},
       Row("Ян"_a, "5", "Физика"_a, "14.12.2026", "10:05:33", "", "", "")},
      {"the first marked line counts",
       {Physics(), "", "Ф.И.О = Ус"_a, "Группа = 6"_a, "Верные ответы = 1"_a,
        "Верные ответы = 9"_a},
       Row("Ус"_a, "6", "Физика"_a, "14.12.2026", "10:05:33", "1", "", "")},
      {"a time cut by the end of the line",
       {"Тест: Х от (01.01.2026\\10:0"_a, "", "Ф.И.О = Юн"_a, "Группа = 7"_a},
       Row("Юн"_a, "7", "Х"_a, "01.01.2026", "10:0", "", "", "")},
      {"three lines hold no row", {Physics(), "", "Ф.И.О = Ив"_a}, std::nullopt},
      {"an empty first line holds no row", {"", "", "Ф.И.О = Ив"_a, "Группа = 1"_a}, std::nullopt},
      {"no lines", {}, std::nullopt},
  };
  // The cases run in one test, so ExpectRow labels every failure with its case's name.
  for (const Case& c : cases) ExpectRow(viewer::ReadResultRow(Lines(c.lines)), c.row, c.what);
}

class ProtocolFolder : public ::testing::Test {
 protected:
  // The folder ends with "/" because the viewer functions here are given a folder to which file
  // names are appended directly, as Path does.
  AnsiString Folder() const { return folder_.Path() + "/"; }
  AnsiString Path(const AnsiString& name) const { return Folder() + name; }
  // Path gives the name in Windows-1251, while Disk gives the bytes the file system holds, which
  // is what the load and find functions take.
  rtl::DiskPath Disk(const AnsiString& name) const { return rtl::DiskPath::Of(Path(name)); }
  void Write(const AnsiString& name, const std::vector<AnsiString>& lines) const {
    formats::protocol::WriteProtocolFile(Path(name), formats::protocol::ReportText(Lines(lines)));
  }
  // Every file name of the folder, sorted.
  std::vector<AnsiString> Names() const {
    std::vector<AnsiString> names;
    for (const rtl::FolderEntry& e : rtl::ListFolder(folder_.Path())) names.push_back(e.name);
    std::sort(names.begin(), names.end());
    return names;
  }
  AnsiString NameLine(const AnsiString& name) const {
    TStringList lines;
    viewer::LoadProtocolFile(Disk(name), lines);
    return lines[2];
  }
  rtl::PrivateTempFolder folder_{"viewer-folder-test"};
};

// Only names ending in .qvl, in any letter case, count: report.txt and a.qvl.bak are skipped, a
// hidden file is kept, and the folder named folder.qvl is left out.
TEST_F(ProtocolFolder, CollectsEveryProtocolFileButFolders) {
  Write("a.qvl", Protocol("А"_a));
  Write("B.QVL", Protocol("Б"_a));
  Write(".hidden.qvl", Protocol("В"_a));
  Write("report.txt", Protocol("Г"_a));
  Write("a.qvl.bak", Protocol("Д"_a));
  ASSERT_EQ(::mkdir(rtl::SystemPath(Path("folder.qvl")).c_str(), 0700), 0);

  std::vector<std::string> paths;
  for (const rtl::DiskPath& path : viewer::CollectProtocolFiles(Folder()))
    paths.push_back(path.bytes);
  // Sorted, because the order in which CollectProtocolFiles lists the files is not relied on.
  std::sort(paths.begin(), paths.end());
  EXPECT_EQ(paths, (std::vector<std::string>{Disk(".hidden.qvl").bytes, Disk("B.QVL").bytes,
                                             Disk("a.qvl").bytes}));
}

TEST_F(ProtocolFolder, ReadsAProtocolBackAsItsLines) {
  Write("run.qvl", Protocol("Иванов"_a));
  TStringList lines;
  // A line left in the list before loading must be gone afterwards, so the load replaces the
  // list's contents instead of appending to it.
  lines.Add("left from before");
  viewer::LoadProtocolFile(Disk("run.qvl"), lines);
  EXPECT_EQ(lines.Text(), Lines(Protocol("Иванов"_a)).Text());
  EXPECT_THROW(viewer::LoadProtocolFile(Disk("missing.qvl"), lines), rtl::EFOpenError);
}

TEST_F(ProtocolFolder, PassesOverFilesItCannotReadAndListsTheRest) {
  // Eleven readable-looking files, the fifth of two lines only, and two that are no file.
  for (int i = 0; i < 11; ++i)
    Write("p" + rtl::IntToStr(i) + ".qvl",
          i == 4 ? std::vector<AnsiString>{Physics(), ""} : Protocol("Т"_a + rtl::IntToStr(i)));
  // With the eleven files these make 13 entries: progress must be called 13 times with done
  // counting 0 to 12, and three are passed over, namely p4, the fifo and the dangling link.
  ASSERT_EQ(::mkfifo(rtl::SystemPath(Path("fifo.qvl")).c_str(), 0600), 0);
  ASSERT_EQ(::symlink("nowhere", rtl::SystemPath(Path("dangling.qvl")).c_str()), 0);

  int calls = 0;
  const viewer::FolderRows read = viewer::ReadResultsFolder(Folder(), [&](int done, int total) {
    EXPECT_EQ(done, calls++);
    EXPECT_EQ(total, 13);
  });
  EXPECT_EQ(calls, 13);
  EXPECT_EQ(read.passedOver, 3);
  std::vector<AnsiString> names;
  for (const ResultRow& row : read.rows) names.push_back(row.name);
  std::sort(names.begin(), names.end());
  // The names are sorted as strings, so Т10 falls between Т1 and Т2; Т4 is missing because its
  // file has only two lines.
  EXPECT_EQ(names, (std::vector<AnsiString>{"Т0"_a, "Т1"_a, "Т10"_a, "Т2"_a, "Т3"_a, "Т5"_a, "Т6"_a,
                                            "Т7"_a, "Т8"_a, "Т9"_a}));
}

TEST_F(ProtocolFolder, TakesNoCellFromTheFileBefore) {
  Write("1.qvl", Protocol("Первый"_a));
  std::vector<AnsiString> second = Protocol("Второй"_a);
  // Erasing index 7 drops the wrong-answer line, so the second row's wrong cell must be empty and
  // not the "3" of the first file, whichever file is read first.
  second.erase(second.begin() + 7);  // no "Неверные ответы" line
  Write("2.qvl", second);
  for (const ResultRow& row : viewer::ReadResultsFolder(Folder(), [](int, int) {}).rows)
    EXPECT_EQ(row.cells[viewer::kWrongCell], row.name == "Первый"_a ? "3" : "") << row.name;
}

TEST_F(ProtocolFolder, AnEmptyFolderGivesNoRowsAndAMissingOneFails) {
  const viewer::FolderRows read = viewer::ReadResultsFolder(Folder(), [](int, int) {});
  EXPECT_TRUE(read.rows.empty());
  EXPECT_EQ(read.passedOver, 0);
  // An empty folder gives no rows, while a folder that does not exist throws EFOpenError.
  EXPECT_THROW(viewer::ReadResultsFolder(Path("gone/"), [](int, int) {}), rtl::EFOpenError);
}

// An automatic save's name is name_test_date.qvl. A backslash in the name cuts it there and
// appends the time, with ":" turned into "-". Each "/", "\r", "\n" or "\x01" becomes one "_", so
// "a\r\nb" gives "a__b". ".." is kept, since it ends up inside a longer file name.
TEST(BuildProtocolFileName, RebuildsTheAutomaticSavesNameAndKeepsHostileNamesInTheFolder) {
  struct Case {
    const char* what;
    AnsiString name, test, date, time;
    AnsiString path;
  } cases[] = {
      {"the automatic save's name", "Иванов И.И."_a, "Физика"_a, "14.12.2026", "10:05:33",
       "/r/Иванов И.И._Физика_14.12.2026.qvl"_a},
      {"a name with \"\\\" takes the part before it and the time", "Иванов\\2"_a, "Физика"_a,
       "14.12.2026", "10:05:33", "/r/Иванов_Физика_14.12.2026_10-05-33.qvl"_a},
      {"slashes in the name", "../../etc/passwd", "Т"_a, "01.01.2026", "",
       "/r/.._.._etc_passwd_Т_01.01.2026.qvl"_a},
      {"a slash in the test and the date", "Ли"_a, "a/b", "../x", "", "/r/Ли_a_b_.._x.qvl"_a},
      {"control characters", "a\r\nb", "t\x01", "d", "", "/r/a__b_t__d.qvl"},
      {"a name of two dots", "..", "Т"_a, "01.01.2026", "", "/r/.._Т_01.01.2026.qvl"_a},
  };
  for (const Case& c : cases) {
    // The group and the three answer cells stay empty, because only the name, test, date and time
    // go into the file name.
    const ResultRow row = Row(c.name, "", c.test, c.date, c.time, "", "", "");
    EXPECT_EQ(viewer::BuildProtocolFileName("/r/", row), c.path) << c.what;
  }
}

// Matches the header and the defaults of Protocol, so a row built by name points at the files the
// tests wrote.
ResultRow RowOf(const AnsiString& name) {
  return Row(name, "9А"_a, "Физика"_a, "14.12.2026", "10:05:33", "7", "3", "85");
}

TEST_F(ProtocolFolder, CompletionMovesTheRewrittenProtocolToTheNewName) {
  Write("Иванов И._Физика_14.12.2026.qvl"_a, Protocol("Иванов И."_a));
  EXPECT_EQ(viewer::CompleteTakerName(Folder(), RowOf("Иванов И."_a), " Петрович"_a),
            viewer::Completion::Done);
  // The old file is gone and only the one under the new name remains.
  EXPECT_EQ(Names(), std::vector<AnsiString>{"Иванов И. Петрович_Физика_14.12.2026.qvl"_a});
  TStringList lines;
  viewer::LoadProtocolFile(Disk("Иванов И. Петрович_Физика_14.12.2026.qvl"_a), lines);
  std::vector<AnsiString> expected = Protocol("");
  // The rewritten name line is labelled "Ф.И.О." with a dot after "О", unlike the shell's "Ф.И.О";
  // every other line is kept as it was.
  expected[2] = "Ф.И.О. = Иванов И. Петрович"_a;
  EXPECT_EQ(lines.Text(), Lines(expected).Text());
}

TEST_F(ProtocolFolder, CompletionNeverReplacesAnotherTakersFile) {
  Write("Ли_Физика_14.12.2026.qvl"_a, Protocol("Ли"_a));
  Write("Лим_Физика_14.12.2026.qvl"_a, Protocol("Лим"_a));
  const std::string before = rtl::ReadWholeFile(Path("Лим_Физика_14.12.2026.qvl"_a));
  // Appending "м" to "Ли" would give the name of Лим's file, so the completion must stop with
  // NameTaken, leaving Лим's bytes and Ли's name line untouched.
  EXPECT_EQ(viewer::CompleteTakerName(Folder(), RowOf("Ли"_a), "м"_a),
            viewer::Completion::NameTaken);
  EXPECT_EQ(Names(),
            (std::vector<AnsiString>{"Ли_Физика_14.12.2026.qvl"_a, "Лим_Физика_14.12.2026.qvl"_a}));
  EXPECT_EQ(rtl::ReadWholeFile(Path("Лим_Физика_14.12.2026.qvl"_a)), before);
  EXPECT_EQ(NameLine("Ли_Физика_14.12.2026.qvl"_a), "Ф.И.О = Ли"_a);
}

TEST_F(ProtocolFolder, CompletionOfANameWithABackslashKeepsItsFile) {
  // The name "Ив\1" maps to a file name cut at the backslash, with the time added; "Ив\12" cuts
  // the same way, so the file keeps its name and only the name line changes.
  Write("Ив_Физика_14.12.2026_10-05-33.qvl"_a, Protocol("Ив\\1"_a));
  EXPECT_EQ(viewer::CompleteTakerName(Folder(), RowOf("Ив\\1"_a), "2"), viewer::Completion::Done);
  EXPECT_EQ(Names(), std::vector<AnsiString>{"Ив_Физика_14.12.2026_10-05-33.qvl"_a});
  EXPECT_EQ(NameLine("Ив_Физика_14.12.2026_10-05-33.qvl"_a), "Ф.И.О. = Ив\\12"_a);
}

TEST_F(ProtocolFolder, ABackslashInTheAddedTextGoesIntoTheNewFileName) {
  Write("Ив_Физика_14.12.2026.qvl"_a, Protocol("Ив"_a));
  // Unlike a backslash already in the name, one in the added text is kept in the new file name,
  // and no time is added.
  EXPECT_EQ(viewer::CompleteTakerName(Folder(), RowOf("Ив"_a), "\\2"), viewer::Completion::Done);
  EXPECT_EQ(Names(), std::vector<AnsiString>{"Ив\\2_Физика_14.12.2026.qvl"_a});
  EXPECT_EQ(NameLine("Ив\\2_Физика_14.12.2026.qvl"_a), "Ф.И.О. = Ив\\2"_a);
}

TEST_F(ProtocolFolder, CompletionWithoutANameLineStillMovesTheFile) {
  std::vector<AnsiString> lines = Protocol("");
  lines[2] = "Имя = Ким"_a;
  Write("Ким_Физика_14.12.2026.qvl"_a, lines);
  EXPECT_EQ(viewer::CompleteTakerName(Folder(), RowOf("Ким"_a), "а"_a), viewer::Completion::Done);
  EXPECT_EQ(Names(), std::vector<AnsiString>{"Кима_Физика_14.12.2026.qvl"_a});
  EXPECT_EQ(NameLine("Кима_Физика_14.12.2026.qvl"_a), "Имя = Ким"_a);
}

TEST_F(ProtocolFolder, CompletionCleansTheTypedText) {
  Write("Ан_Физика_14.12.2026.qvl"_a, Protocol("Ан"_a));
  // In the file name each "/" of the added text becomes "_", while the name line keeps the text
  // exactly as typed.
  EXPECT_EQ(viewer::CompleteTakerName(Folder(), RowOf("Ан"_a), "/../x"), viewer::Completion::Done);
  EXPECT_EQ(Names(), std::vector<AnsiString>{"Ан_.._x_Физика_14.12.2026.qvl"_a});
  EXPECT_EQ(NameLine("Ан_.._x_Физика_14.12.2026.qvl"_a), "Ф.И.О. = Ан/../x"_a);
}

TEST_F(ProtocolFolder, CompletionOfAMissingOrUnwritableProtocolLeavesItAsItWas) {
  // There is no file for this row, so the completion reports Unreadable and makes nothing.
  EXPECT_EQ(viewer::CompleteTakerName(Folder(), RowOf("Нет"_a), "а"_a),
            viewer::Completion::Unreadable);

  Write("Ус_Физика_14.12.2026.qvl"_a, Protocol("Ус"_a));
  const std::string before = rtl::ReadWholeFile(Path("Ус_Физика_14.12.2026.qvl"_a));
  // A name too long for the file system: the new file cannot be made.
  EXPECT_EQ(viewer::CompleteTakerName(Folder(), RowOf("Ус"_a), AnsiString(300, 'x')),
            viewer::Completion::NotWritten);
  EXPECT_EQ(Names(), std::vector<AnsiString>{"Ус_Физика_14.12.2026.qvl"_a});
  EXPECT_EQ(rtl::ReadWholeFile(Path("Ус_Физика_14.12.2026.qvl"_a)), before);
}

TEST_F(ProtocolFolder, CompletionKeepsTheProtocolsMode) {
  // With umask 022 a freshly made file would get 0644, which none of the three modes is, so each
  // match shows the mode was copied from the old file.
  const mode_t savedMask = ::umask(022);
  for (const mode_t mode : {0600, 0640, 0604}) {
    Write("Ли_Физика_14.12.2026.qvl"_a, Protocol("Ли"_a));
    ASSERT_EQ(::chmod(rtl::SystemPath(Path("Ли_Физика_14.12.2026.qvl"_a)).c_str(), mode), 0);
    ASSERT_EQ(viewer::CompleteTakerName(Folder(), RowOf("Ли"_a), "м"_a), viewer::Completion::Done);
    struct stat st {};
    ASSERT_EQ(::stat(Disk("Лим_Физика_14.12.2026.qvl"_a).bytes.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode);
    // Removing the completed file lets the next round write the old name again without the
    // completion meeting NameTaken.
    ASSERT_TRUE(rtl::DeleteFile(Path("Лим_Физика_14.12.2026.qvl"_a)));
  }
  ::umask(savedMask);
}

// Killed at any moment of a completion, the folder holds the protocol once, whole, with its old
// or its new name line and under the matching name.
TEST_F(ProtocolFolder, AKillDuringCompletionLeavesTheProtocolOnce) {
  const std::vector<AnsiString> before = Protocol("Ли"_a);
  std::vector<AnsiString> after = before;
  after[2] = "Ф.И.О. = Лим"_a;
  const AnsiString oldName = "Ли_Физика_14.12.2026.qvl"_a, newName = "Лим_Физика_14.12.2026.qvl"_a;
  // The forked child exits 0 only when the completion is Done; _exit skips the atexit handlers and
  // static destructors the child shares with the test program.
  auto completeInChild = [&] {
    const pid_t child = ::fork();
    if (child == 0)
      ::_exit(viewer::CompleteTakerName(Folder(), RowOf("Ли"_a), "м"_a) == viewer::Completion::Done
                  ? 0
                  : 1);
    return child;
  };
  // How long a whole completion takes, so that the kills fall before, inside and after it.
  Write(oldName, before);
  const auto start = std::chrono::steady_clock::now();
  int status = 0;
  ::waitpid(completeInChild(), &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const auto whole = std::chrono::steady_clock::now() - start;
  ASSERT_TRUE(rtl::DeleteFile(Path(newName)));

  // A fixed seed makes the kill moments the same on every run.
  std::mt19937 random(27);
  int killedInside = 0;
  for (int run = 0; run < 200; ++run) {
    Write(oldName, before);
    const pid_t child = completeInChild();
    // Sleeps a whole number of hundredths of 120% of the measured time: with 10 ms measured, 0 to
    // 12 ms in steps of 0.12 ms, so some kills fall after the completion has finished.
    std::this_thread::sleep_for(std::uniform_int_distribution<std::int64_t>(0, 100)(random) *
                                (whole * 12 / 10) / 100);
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    // Counts the children that were killed before they exited; the check after the loop needs at
    // least one, or the runs proved nothing about a kill in mid-completion.
    killedInside += WIFSIGNALED(status);

    std::vector<AnsiString> protocols;
    for (const AnsiString& name : Names())
      if (name.ends_with(".qvl")) protocols.push_back(name);
    ASSERT_EQ(protocols.size(), 1u) << "run " << run;
    TStringList lines;
    viewer::LoadProtocolFile(Disk(protocols[0]), lines);
    // A file under the new name must hold the new name line, while one under the old name may hold
    // either version.
    if (protocols[0] == newName)
      ASSERT_EQ(lines.Text(), Lines(after).Text()) << "run " << run;
    else
      ASSERT_TRUE(lines.Text() == Lines(before).Text() || lines.Text() == Lines(after).Text())
          << "run " << run;
    // Every name is deleted, not only the protocol, so that no file left by a killed child reaches
    // the next run.
    for (const AnsiString& name : Names()) rtl::DeleteFile(Path(name));
  }
  EXPECT_GT(killedInside, 0);
}

TEST_F(ProtocolFolder, AFileFarTooLargeForAProtocolIsPassedOverUnread) {
  std::vector<AnsiString> lines = Protocol("Ли"_a);
  const AnsiString padding(1000, ' ');
  // Each step adds one 1000-blank line and counts 1002 bytes for it, and the loop runs until the
  // count passes kLargestProtocolFile, so the file ends up over the limit.
  for (std::int64_t size = 0; size <= viewer::kLargestProtocolFile; size += 1002)
    lines.push_back(padding);
  Write("Ли_Физика_14.12.2026.qvl"_a, lines);
  Write("Ким_Физика_14.12.2026.qvl"_a, Protocol("Ким"_a));

  const viewer::FolderRows read = viewer::ReadResultsFolder(Folder(), [](int, int) {});
  ASSERT_EQ(read.rows.size(), 1u);
  EXPECT_EQ(read.rows[0].name, "Ким"_a);
  EXPECT_EQ(read.passedOver, 1);
  TStringList opened;
  // The same limit applies to opening the file, which throws EReadError, and to completing it,
  // which reports Unreadable.
  EXPECT_THROW(viewer::LoadProtocolFile(Disk("Ли_Физика_14.12.2026.qvl"_a), opened),
               rtl::EReadError);
  EXPECT_EQ(viewer::CompleteTakerName(Folder(), RowOf("Ли"_a), "м"_a),
            viewer::Completion::Unreadable);
}

// Files copied from Windows in its own bytes, with another case of the extension, or with
// characters the code page lacks, are read; those a row names are opened and completed too.
TEST_F(ProtocolFolder, FilesOfAnyNameAreReadAndFoundUnderTheirOwnNames) {
  // The first disk name is given as raw bytes, and the others vary the extension's case; the last
  // uses a character the code page lacks, so its taker is "Ли2" and no row finds it.
  const struct {
    std::string diskName;  // as on disk
    AnsiString taker;
    std::string completedName;  // "" when no row names the file
  } files[] = {
      {"\xCB\xE8_\xD4\xE8\xE7\xE8\xEA\xE0_14.12.2026.qvl", "Ли"_a, "Лим_Физика_14.12.2026.qvl"},
      {"Ким_Физика_14.12.2026.QVL", "Ким"_a, "Кимм_Физика_14.12.2026.QVL"},
      {"Ян_Физика_14.12.2026.Qvl", "Ян"_a, "Янм_Физика_14.12.2026.Qvl"},
      {"李_Физика_14.12.2026.qvl", "Ли"_a + "2", ""},
  };
  // ReplaceFile takes the disk bytes directly, so each name reaches the disk exactly as given,
  // without any conversion.
  for (const auto& f : files)
    rtl::ReplaceFile(rtl::DiskPath{rtl::SystemPath(Folder()) + f.diskName},
                     formats::protocol::ProtocolFileBytes(
                         formats::protocol::ReportText(Lines(Protocol(f.taker)))));
  const viewer::FolderRows read = viewer::ReadResultsFolder(Folder(), [](int, int) {});
  EXPECT_EQ(read.passedOver, 0);
  EXPECT_EQ(read.rows.size(), std::size(files));
  for (const auto& f : files) {
    SCOPED_TRACE(f.diskName);
    const std::optional<rtl::DiskPath> found = viewer::FindProtocolFile(Folder(), RowOf(f.taker));
    if (f.completedName.empty()) {
      EXPECT_FALSE(found);
      continue;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(found->bytes, rtl::SystemPath(Folder()) + f.diskName);
    ASSERT_EQ(viewer::CompleteTakerName(Folder(), RowOf(f.taker), "м"_a), viewer::Completion::Done);
    // The completed name keeps the original extension's case, as in .QVL and .Qvl.
    const rtl::DiskPath completed{rtl::SystemPath(Folder()) + f.completedName};
    TStringList lines;
    viewer::LoadProtocolFile(completed, lines);
    EXPECT_EQ(lines[2], "Ф.И.О. = "_a + f.taker + "м"_a);
    // After the completion the file under the old disk name must be gone.
    EXPECT_NE(::access((rtl::SystemPath(Folder()) + f.diskName).c_str(), F_OK), 0);
  }
}

}  // namespace
