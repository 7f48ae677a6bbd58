/*
 * Checks rtl::TStringList end to end: how SetText breaks raw text into lines and Text joins them
 * again, case-insensitive lookup, edits that carry each line's object along, index checks that
 * throw EListError, sorting, and saving and loading files. Each test builds its own list.
 * support::Lines copies a list's strings into a vector so that whole lists can be compared at
 * once.
 */
#include "rtl/stringlist.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "support/lists.h"

namespace {

using support::Lines;

// CR, LF and CRLF each end a line. "\n\r" gives two empty lines: LF ends the first, and the lone
// CR ends the second. A final line end adds no empty last line, so "a\n\nb\n" has three lines. An
// embedded NUL ends the text, so only "a" and "b" are read.
TEST(StringListText, SplitsAtEveryKindOfLineEnd) {
  using V = std::vector<std::string>;
  struct Case {
    std::string text;
    V lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"a\r\nb", {"a", "b"}},
      {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
      {"\r\n", {""}},
      {"\n\r", {"", ""}},
      {"a\r\r\nb", {"a", "", "b"}},
      {"a\n\nb\n", {"a", "", "b"}},
      {std::string("a\r\nb\0c\r\nd", 9), {"a", "b"}},
      {" x \r\n", {" x "}},
  };
  for (const auto& c : cases) {
    rtl::TStringList list;
    // The line already there, with object 5, shows that SetText replaces the whole list and that
    // every new line starts with object 0.
    list.AddObject("old", 5);
    list.SetText(c.text);
    EXPECT_EQ(Lines(list), c.lines) << c.text;
    for (int i = 0; i < list.Count(); ++i) EXPECT_EQ(list.Objects(i), 0);
  }
}

// Text puts CRLF after every line, the last one included, so an empty list gives "" and an empty
// middle line gives a bare CRLF.
TEST(StringListText, JoinsEachLineWithCrLf) {
  rtl::TStringList list;
  EXPECT_EQ(list.Text(), "");
  list.Add("a");
  list.Add("");
  list.Add("b");
  EXPECT_EQ(list.Text(), "a\r\n\r\nb\r\n");
}

TEST(StringList, IndexOfIgnoresCaseByTheCodePage) {
  rtl::TStringList list;
  list.Add("Один"_a);
  list.Add("ЁЖ"_a);
  list.Add("ёж"_a);
  EXPECT_EQ(list.IndexOf("оДИН"_a), 0);
  EXPECT_EQ(list.IndexOf("ёж"_a), 1);  // the first of two equal lines
  EXPECT_EQ(list.IndexOf("еж"_a), -1);
  EXPECT_EQ(list.IndexOf(""), -1);
}

TEST(StringList, EditingKeepsObjectsWithTheirLines) {
  rtl::TStringList list;
  for (int i = 0; i < 4; ++i) list.AddObject(std::string(1, char('a' + i)), i + 1);
  list.Move(0, 3);      // b c d a
  list.Exchange(0, 1);  // c b d a
  list.Insert(4, "e");
  list.Delete(2);  // c b a e
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"c", "b", "a", "e"}));
  // "c" began with object 3 and "a" with object 1. The "e" added by Insert got 0.
  EXPECT_EQ(list.Objects(0), 3);
  EXPECT_EQ(list.Objects(2), 1);
  EXPECT_EQ(list.Objects(3), 0);
  // Objects(i) and operator[] both return writable references, and replacing the string leaves the
  // object where it is.
  list.Objects(3) = 9;
  list[3] = std::string("z");
  EXPECT_EQ(list[3], "z");
  EXPECT_EQ(list.Objects(3), 9);
}

TEST(StringList, IndexesOutsideTheListThrow) {
  rtl::TStringList list;
  list.Add("a");
  const rtl::TStringList& constant = list;
  EXPECT_THROW(list[1], rtl::EListError);
  EXPECT_THROW(constant[-1], rtl::EListError);
  EXPECT_THROW(list.Objects(1), rtl::EListError);
  EXPECT_THROW(list.Delete(1), rtl::EListError);
  // Insert accepts positions up to Count(), so 2 is out of range for a one-line list.
  EXPECT_THROW(list.Insert(2, "x"), rtl::EListError);
  EXPECT_THROW(list.Move(0, 1), rtl::EListError);
  EXPECT_THROW(list.Exchange(0, 1), rtl::EListError);
  // None of the failed calls changed the list.
  EXPECT_EQ(list.Count(), 1);
}

// The expected order puts "_" and digits before Latin letters and Latin letters before Cyrillic.
// "ё" sorts as its own letter after "е", and a lower-case line comes before an upper-case line
// with the same letters. Each object is the index at which its line was added.
TEST(StringList, SortsByRussianCollation) {
  rtl::TStringList list;
  for (const char* s :
       {"яма", "Ель", "ёлка", "ель", "Жук", "apple", "Banana", "10", "_x", "Ёж", "еж"})
    list.AddObject(rtl::FromUtf8(s), list.Count());
  list.Sort();
  std::vector<std::string> sorted;
  for (const auto& s : Lines(list)) sorted.push_back(rtl::ToUtf8(s));
  EXPECT_EQ(sorted, (std::vector<std::string>{"_x", "10", "apple", "Banana", "еж", "ель", "Ель",
                                              "Ёж", "ёлка", "Жук", "яма"}));
  EXPECT_EQ(rtl::ToUtf8(list[list.IndexOf("яма"_a)]), "яма");
  // "яма" was added first, so object 0 shows that the object moved with its line.
  EXPECT_EQ(list.Objects(list.IndexOf("яма"_a)), 0);
}

TEST(StringList, SavesAndLoadsWindows1251Bytes) {
  auto dir = std::filesystem::path(testing::TempDir()) / "stringlist_files";
  std::filesystem::create_directories(dir);
  rtl::AnsiString name = rtl::FromUtf8((dir / "протокол.txt").string());
  rtl::TStringList list;
  list.Add("Вопрос № 1"_a);
  list.Add("b");
  list.SaveToFile(name);
  std::ifstream in(dir / "протокол.txt", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  // The file holds code-page bytes, not UTF-8, with CRLF after every line.
  EXPECT_EQ(bytes, "Вопрос № 1"_a + "\r\nb\r\n");
  rtl::TStringList back;
  back.LoadFromFile(name);
  EXPECT_EQ(Lines(back), Lines(list));
  // A file that does not exist makes LoadFromFile throw EFOpenError.
  EXPECT_THROW(back.LoadFromFile(name + "-missing"), rtl::EFOpenError);
  std::filesystem::remove_all(dir);
}

}  // namespace
