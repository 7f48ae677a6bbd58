/*
 * Tests the rtl INI classes by loading them from text and files, then checking what reads return
 * and what writes leave behind. TMemIniFile is filled through Load and dumped through TextOf, so
 * its tests compare whole rewritten texts. The IniFiles fixture gives each file test an empty
 * folder of its own; there TIniFile writes land in the file at once and are compared byte for
 * byte. The cases fix which of two same-named sections or keys wins: the last for TMemIniFile,
 * while TIniFile reads and rewrites the first of two lines of a key.
 */
#include "rtl/ini.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "support/lists.h"

namespace {

using rtl::AnsiString;

using support::Lines;

// Replaces what the ini held with the lines of text. The second Load in the re-find test counts on
// this: its final text has no second [A] or [B].
rtl::TMemIniFile& Load(rtl::TMemIniFile& ini, std::string_view text) {
  rtl::TStringList lines;
  lines.SetText(text);
  ini.SetStrings(lines);
  return ini;
}

// The expected texts show each line ended by "\r\n" and each section followed by one empty line.
AnsiString TextOf(const rtl::TMemIniFile& ini) {
  rtl::TStringList lines;
  ini.GetStrings(lines);
  return lines.Text();
}

TEST(MemIniFile, ReadStringFollowsTheStoreRules) {
  // No stored value equals this default, so a case that expects it proves the key was not found,
  // not found empty.
  const AnsiString kDefault = "<default>";
  // The two-[Q] case shows that the last section of a name hides every key of earlier ones, not
  // just those it repeats: B=2 is lost though the later [Q] has no B.
  struct Case {
    const char* what;
    std::string text, section, key;
    std::optional<std::string> value;  // nullopt: the default
  } cases[] = {
      {"blanks around name, '=' and value; any case", "[S]\r\n  Name  =  Value  \r\n", "s", "NAME",
       "Value"},
      {"tabs and control characters count as blanks", "[S]\n\t\x01Key\x1f=\tv\x02\n", "S", "key",
       "v"},
      {"blanks inside the brackets", "[  Questions  ]\nA=1", "questions", "A", "1"},
      {"the last of two sections of a name", "[Q]\nA=1\nB=2\n[q]\nA=3", "Q", "A", "3"},
      {"keys of the first of two sections are not seen", "[Q]\nA=1\nB=2\n[Q]\nA=3", "Q", "B",
       std::nullopt},
      {"the last of two lines of a key", "[Q]\nA=1\na=2\n", "Q", "A", "2"},
      {"nothing after '=' is an empty value", "[Q]\nA=\n", "Q", "A", ""},
      {"split at the first '='", "[Q]\nA = b = c\n", "Q", "A", "b = c"},
      {"a line without '=' is no key", "[Q]\nA\n", "Q", "A", std::nullopt},
      {"a comment line", "[Q]\n  ;A=1\n", "Q", ";A", std::nullopt},
      {"a NUL ends the text", std::string("[Q]\nA=1\0\nB=2\n", 13), "Q", "B", std::nullopt},
      {"keys before the first header are dropped", "A=1\n[Q]\n", "Q", "A", std::nullopt},
      {"a '[' line without ']' is a line of the section", "[Q]\n[R\nA=1\n", "Q", "A", "1"},
      {"an unclosed header opens nothing", "[Q]\n[R\nA=1\n", "R", "A", std::nullopt},
      {"Cyrillic names without case", "[Вопрос1]\nОтвет=Да"_a, "вОПРОС1"_a, "ответ"_a, "Да"_a},
      {"missing section", "[Q]\nA=1\n", "X", "A", std::nullopt},
      {"empty text", "", "Q", "A", std::nullopt},
  };
  // A fresh ini per case keeps one case's sections from showing up in the next.
  for (const auto& c : cases) {
    rtl::TMemIniFile ini;
    EXPECT_EQ(Load(ini, c.text).ReadString(c.section, c.key, kDefault), c.value.value_or(kDefault))
        << c.what;
  }
}

TEST(MemIniFile, ReadIntegerAndReadBoolGiveTheDefaultForNonNumbers) {
  // Hex takes a prefix, so "0x1E", "0X1e" and "$1E" give 30 while a bare "1E" is no number.
  // "99999999999" is too big for an int and gives the default, not a wrapped value.
  struct Case {
    std::string value;
    std::optional<int> number;  // nullopt: the default
  } cases[] = {
      {"42", 42},
      {"-7", -7},
      {"0x1E", 30},
      {"0X1e", 30},
      {"$1E", 30},
      {"0", 0},
      {"1E", std::nullopt},
      {"0x", std::nullopt},
      {"", std::nullopt},
      {"yes", std::nullopt},
      {"12abc", std::nullopt},
      {"99999999999", std::nullopt},
  };
  for (const auto& c : cases) {
    rtl::TMemIniFile ini;
    Load(ini, "[Q]\nK=" + c.value);
    EXPECT_EQ(ini.ReadInteger("Q", "K", -99), c.number.value_or(-99)) << c.value;
    // Reading with default true and then false shows whether the bool came from the text: "0"
    // gives false both times, a non-number gives each default back.
    EXPECT_EQ(ini.ReadBool("Q", "K", true), c.number ? *c.number != 0 : true) << c.value;
    EXPECT_EQ(ini.ReadBool("Q", "K", false), c.number ? *c.number != 0 : false) << c.value;
  }
  // An ini never loaded gives the default for any section and key.
  rtl::TMemIniFile ini;
  EXPECT_EQ(ini.ReadInteger("Q", "missing", 5), 5);
  EXPECT_TRUE(ini.ReadBool("Q", "missing", true));
}

TEST(MemIniFile, ListsSectionsAndKeysInFileOrder) {
  rtl::TMemIniFile ini;
  // The text has a line before any header, two sections named Questions and lines without a key,
  // so each list shows what it keeps and what it drops.
  Load(ini, "junk\n[Questions]\nA=1\n[Вопрос]\nB = 2\nбез знака\n=x\n[Questions]\nC=3\n"_a);
  rtl::TStringList list;
  ini.ReadSections(list);
  // Section names are listed as often as they appear, in file order; the line before the first
  // header adds nothing.
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"Questions", "Вопрос"_a, "Questions"}));
  ini.ReadSection("вопрос"_a, list);
  // A line without '=' and the line "=x" both give an empty name, yet each still counts as an
  // entry.
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"B", "", ""}));
  ini.ReadSectionValues("Вопрос"_a, list);
  // Blanks around '=' are dropped, giving "B=2", and a line without '=' comes back as it stands.
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"B=2", "без знака"_a, "=x"}));
  ini.ReadSection("questions", list);
  // Only the last Questions section is seen, so A from the first one is missing.
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"C"}));
  ini.ReadSection("none", list);
  // The list is emptied even for a missing section, so nothing from the last call lingers.
  EXPECT_EQ(list.Count(), 0);
}

TEST(MemIniFile, WritesIntoTheSectionAndKeyThatReadsFind) {
  rtl::TMemIniFile ini;
  Load(ini, "[Q]\nA=1\n[Q]\nA=2\nB\n");
  // The write lands in the second [Q], the one reads use, and replaces its A line with the key
  // spelled as the caller gave it. A=1 in the first [Q] is left alone.
  ini.WriteString("q", "a", "9");
  // A new key goes after the section's last line, here past "B", which has no '='; the blanks of
  // the value are kept.
  ini.WriteString("Q", "C", " spaced ");
  // A missing section is added at the end of the text; true is then stored as 1.
  ini.WriteInteger("New", "N", -3);
  ini.WriteBool("New", "F", true);
  EXPECT_EQ(TextOf(ini),
            "[Q]\r\nA=1\r\n\r\n[Q]\r\na=9\r\nB\r\nC= spaced \r\n\r\n[New]\r\nN=-3\r\nF=1\r\n\r\n");
  EXPECT_EQ(ini.ReadInteger("new", "n", 0), -3);

  ini.DeleteKey("Q", "A");
  // With the second [Q]'s A gone, the read gives the default and does not fall back to A=1 in the
  // first [Q].
  EXPECT_EQ(ini.ReadString("Q", "A", "gone"), "gone");
  // Erasing by name removes both [Q] sections, whatever their case.
  ini.EraseSection("q");
  EXPECT_EQ(TextOf(ini), "[New]\r\nN=-3\r\nF=1\r\n\r\n");
}

TEST(MemIniFile, FindsSectionsAndKeysAgainAfterTheLinesBeforeThemChange) {
  rtl::TMemIniFile ini;
  Load(ini, "[A]\nK=1\n[B]\nX=0\nK=2\nY=3\n[C]\nK=4\n[b]\nZ=5\n");
  EXPECT_TRUE(ini.ValueExists("b", "z"));
  EXPECT_FALSE(ini.ValueExists("B", "K"));  // in the first section of the name
  ini.EraseSection("b");
  EXPECT_EQ(ini.ReadString("C", "K", ""), "4");
  EXPECT_FALSE(ini.ValueExists("B", "Z"));
  // Erasing [A] takes two lines and deleting X takes one, so B's K=2 moves from the fifth line to
  // the second. The reads below must find it there.
  Load(ini, "[A]\nK=1\n[B]\nX=0\nK=2\nY=3\n[C]\nK=4\n");
  ini.EraseSection("A");
  ini.DeleteKey("B", "x");
  EXPECT_EQ(ini.ReadString("B", "K", ""), "2");
  EXPECT_EQ(ini.ReadString("B", "Y", ""), "3");
  EXPECT_EQ(ini.ReadString("C", "K", ""), "4");
  EXPECT_FALSE(ini.ValueExists("B", "X"));
  EXPECT_TRUE(ini.ValueExists("c", "k"));
  // With A erased, "a" names no section, so a new one is appended, spelled as given; Y=8
  // overwrites in place.
  ini.WriteString("a", "K", "9");
  ini.WriteString("B", "Y", "8");
  EXPECT_EQ(ini.ReadString("A", "k", ""), "9");
  EXPECT_EQ(ini.ReadString("b", "y", ""), "8");
  EXPECT_EQ(TextOf(ini), "[B]\r\nK=2\r\nY=8\r\n\r\n[C]\r\nK=4\r\n\r\n[a]\r\nK=9\r\n\r\n");
  ini.Clear();
  EXPECT_FALSE(ini.ValueExists("C", "K"));
}

class IniFiles : public testing::Test {
 protected:
  // Each test gets a folder named after it, emptied first so files left by an earlier run cannot
  // change the result.
  void SetUp() override {
    dir_ = std::filesystem::path(testing::TempDir()) /
           ("ini_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  AnsiString Name(const char* file) const { return rtl::FromUtf8((dir_ / file).string()); }
  // Binary mode writes "\r\n" and "\n" to the file exactly as given.
  void Put(const char* file, std::string_view bytes) const {
    std::ofstream(dir_ / file, std::ios::binary) << bytes;
  }
  std::string Get(const char* file) const {
    std::ifstream in(dir_ / file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }

  std::filesystem::path dir_;
};

TEST_F(IniFiles, MemIniFileWithAFileNameLoadsAndUpdatesIt) {
  Put("plain.ini", "[S]\r\nK = v\r\n");
  rtl::TMemIniFile ini(Name("plain.ini"));
  EXPECT_EQ(ini.ReadString("S", "K", ""), "v");
  ini.WriteString("S", "L", "w");
  // UpdateFile writes the rewritten text, so "K = v" comes back as "K=v", followed by L=w and an
  // empty line.
  ini.UpdateFile();
  EXPECT_EQ(Get("plain.ini"), "[S]\r\nK=v\r\nL=w\r\n\r\n");

  // A file that does not exist loads as empty, with no exception.
  rtl::TMemIniFile fresh(Name("new.ini"));
  EXPECT_EQ(fresh.ReadString("S", "K", "none"), "none");
}

TEST_F(IniFiles, ProfileWriteChangesOneLineAndKeepsTheRest) {
  const std::string before =
      "; settings of the shell\n"
      "[Other]\r\n"
      "LanPath = elsewhere \r\n"
      "\r\n"
      "[settings]\n"
      "  IP = 10.0.0.1  \n"
      "Port=3791\n"
      "IP=second\n"
      "\n"
      "[Tail]\r\n"
      "X=1";
  Put("settings.ini", before);
  rtl::TIniFile ini(Name("settings.ini"));
  // Blanks around name and value are dropped on read, and of the two IP lines the first one wins.
  EXPECT_EQ(ini.ReadString("Settings", "ip", ""), "10.0.0.1");
  // LanPath exists only in [Other], so it is not found in [settings].
  EXPECT_EQ(ini.ReadString("Settings", "LanPath", "def"), "def");
  EXPECT_EQ(ini.ReadInteger("SETTINGS", "Port", 0), 3791);

  // Each write goes to the file at once. Only the first IP line is rewritten, keeping its "\n"
  // ending; every other line, comment and blank keeps its bytes.
  ini.WriteString("Settings", "IP", "192.168.1.5");
  // A new key goes after the section's last key line, before its empty line, ended with "\r\n".
  ini.WriteString("Settings", "LanPath", "\\\\server\\tests"_a);
  // "X=1" has no line end, so one is added before Y=2. The new section after it gets no empty line
  // before it.
  ini.WriteString("Tail", "Y", "2");
  ini.WriteString("Новая"_a, "Ключ"_a, "значение"_a);
  EXPECT_EQ(Get("settings.ini"),
            "; settings of the shell\n"
            "[Other]\r\n"
            "LanPath = elsewhere \r\n"
            "\r\n"
            "[settings]\n"
            "IP=192.168.1.5\n"
            "Port=3791\n"
            "IP=second\n"
            "LanPath=\\\\server\\tests\r\n"
            "\n"
            "[Tail]\r\n"
            "X=1\r\n"
            "Y=2\r\n" +
                "[Новая]\r\nКлюч=значение\r\n"_a);
  EXPECT_EQ(ini.ReadString("новая"_a, "КЛЮЧ"_a, ""), "значение"_a);

  rtl::TStringList list;
  ini.ReadSections(list);
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"Other", "settings", "Tail", "Новая"_a}));
  ini.ReadSection("Settings", list);
  // Both IP lines are listed, with the new LanPath after them.
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"IP", "Port", "IP", "LanPath"}));
  ini.ReadSectionValues("Tail", list);
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"X=1", "Y=2"}));
}

TEST_F(IniFiles, ProfileWriteCreatesTheFileAndDeletesWhatIsAsked) {
  rtl::TIniFile ini(Name("settings.ini"));
  EXPECT_EQ(ini.ReadString("Settings", "LanPath", "none"), "none");
  // An empty value is still a key: it is written as "LanPath=" and reads back as "", not the
  // default.
  ini.WriteString("Settings", "LanPath", "");
  ini.WriteString("Settings", "IP", "host");
  ini.WriteString("Extra", "K", "v");
  EXPECT_EQ(Get("settings.ini"), "[Settings]\r\nLanPath=\r\nIP=host\r\n[Extra]\r\nK=v\r\n");
  EXPECT_EQ(ini.ReadString("Settings", "LanPath", "none"), "");

  // Section and key names match whatever their case.
  ini.DeleteKey("settings", "lanpath");
  ini.EraseSection("EXTRA");
  EXPECT_EQ(Get("settings.ini"), "[Settings]\r\nIP=host\r\n");
}

TEST_F(IniFiles, ProfileWriteThroughALinkChangesTheSharedFileAndKeepsTheLink) {
  std::filesystem::create_directories(dir_ / "общие");
  Put("общие/settings.ini", "[Settings]\r\nIP=old\r\nPort=3791\r\n");
  std::filesystem::create_symlink("общие/settings.ini", dir_ / "settings.ini");
  rtl::TIniFile ini(Name("settings.ini"));
  ini.WriteString("Settings", "IP", "10.0.0.7");
  EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "settings.ini"));
  EXPECT_EQ(Get("общие/settings.ini"), "[Settings]\r\nIP=10.0.0.7\r\nPort=3791\r\n");
}

TEST_F(IniFiles, ProfileWriteIntoAFolderThatIsMissingFailsAndLeavesNothing) {
  rtl::TIniFile ini(Name("no-such-folder/settings.ini"));
  EXPECT_THROW(ini.WriteString("Settings", "IP", "x"), rtl::EFOpenError);
  // A failed write leaves no value behind: the read still gives the default.
  EXPECT_EQ(ini.ReadString("Settings", "IP", "none"), "none");
}

}  // namespace
