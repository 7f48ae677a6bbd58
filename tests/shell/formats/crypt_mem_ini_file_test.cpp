/*
 * Checks the scrambled ini store against files on disk. Put scrambles text with the test helper
 * before writing it, so a good load shows the store undoes that scrambling; a saved file is
 * unscrambled with the same helper and compared as plain text. Each test works in a folder of its
 * own named after the test, emptied before and removed after, so no test sees another's files.
 */
#include "formats/crypt_mem_ini_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "formats/test_file_scramble.h"
#include "rtl/stringlist.h"

namespace {

using formats::TCryptMemIniFile;
using rtl::AnsiString;

class CryptMemIniFile : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::path(testing::TempDir()) /
           ("crypt_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  AnsiString Name(const char* file) const { return rtl::FromUtf8((dir_ / file).string()); }
  // Scrambling is on by default; passing false writes plain text, to show what text that was never
  // scrambled reads as.
  void Put(const char* file, std::string bytes, bool scramble = true) const {
    if (scramble) formats::TestFileScramble(bytes.data(), bytes.size());
    std::ofstream(dir_ / file, std::ios::binary) << bytes;
  }
  std::string Get(const char* file) const {
    std::ifstream in(dir_ / file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }

  std::filesystem::path dir_;
};

TEST_F(CryptMemIniFile, LoadsTheScrambledText) {
  // Section and key names match without regard to case; of the two sections that differ only in
  // case the second is the one read, so the first one's TypeTest is gone while its HTML reads,
  // "0x1E" reads as 30, and the section list still counts three entries.
  Put("тест.qv",
      "; написано программой составления тестов\r\n"
      "[Questions]\r\nTypeTest = PSY \r\n[Вопрос 1]\r\nVopros=Что это?\r\nBall=0x1E\r\n"
      "[questions]\r\nHTML=1\r\n"_a);
  TCryptMemIniFile ini;
  ini.LoadFromFile(Name("тест.qv"));
  EXPECT_EQ(ini.ReadString("Вопрос 1"_a, "vopros", ""), "Что это?"_a);
  EXPECT_EQ(ini.ReadInteger("ВОПРОС 1"_a, "Ball", 0), 30);
  EXPECT_EQ(ini.ReadString("Questions", "TypeTest", "none"), "none");  // the second one wins
  EXPECT_EQ(ini.ReadInteger("Questions", "HTML", 0), 1);
  rtl::TStringList sections;
  ini.ReadSections(sections);
  EXPECT_EQ(sections.Count(), 3);
}

TEST_F(CryptMemIniFile, SavesScrambledTextThatLoadsBack) {
  TCryptMemIniFile ini;
  ini.WriteString("Test", "Name", "Анкета"_a);
  ini.WriteString("General", "1", "Каждый день"_a);
  ini.SaveToFile(Name("анкета.qvl"));
  std::string bytes = Get("анкета.qvl");
  formats::TestFileScramble(bytes.data(), bytes.size());
  EXPECT_EQ(bytes, "[Test]\r\nName=Анкета\r\n\r\n[General]\r\n1=Каждый день\r\n\r\n"_a);

  TCryptMemIniFile back;
  back.LoadFromFile(Name("анкета.qvl"));
  EXPECT_EQ(back.ReadString("general", "1", ""), "Каждый день"_a);
}

// The stream is read from its start although its position was 5, and is left at its end.
TEST_F(CryptMemIniFile, LoadsAWholeStreamWhateverItsPosition) {
  std::string bytes = "[Questions]\r\nTypeTest=MARKETING\r\n";
  formats::TestFileScramble(bytes.data(), bytes.size());
  rtl::TMemoryStream item;
  item.WriteBuffer(bytes);
  item.SetPosition(5);
  TCryptMemIniFile ini;
  ini.LoadFromStream(item);
  EXPECT_EQ(ini.ReadString("Questions", "TypeTest", ""), "MARKETING");
  EXPECT_EQ(item.Position(), item.Size());
}

// A missing file throws EFOpenError and leaves the values written before the load in place.
TEST_F(CryptMemIniFile, AFailedLoadKeepsTheContent) {
  TCryptMemIniFile ini;
  ini.WriteString("Questions", "TypeTest", "M");
  EXPECT_THROW(ini.LoadFromFile(Name("missing.qv")), rtl::EFOpenError);
  EXPECT_EQ(ini.ReadString("Questions", "TypeTest", ""), "M");
}

// Plain text loaded as if it were scrambled yields no readable key, so every read falls back to
// its default.
TEST_F(CryptMemIniFile, TextThatWasNotScrambledReadsAsDefaults) {
  Put("plain.qv", "[Questions]\r\nTypeTest=PSY\r\nHTML=1\r\n", false);
  TCryptMemIniFile ini;
  ini.LoadFromFile(Name("plain.qv"));
  EXPECT_EQ(ini.ReadString("Questions", "TypeTest", "def"), "def");
  EXPECT_EQ(ini.ReadInteger("Questions", "HTML", 7), 7);
}

}  // namespace
