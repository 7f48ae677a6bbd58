/*
 * Checks how a finished run is written: as plain report text, as a scrambled protocol file, as a
 * scrambled ini store for surveys, and under what autosave name. Written bytes are compared with
 * golden files kept in the source tree, and the scrambled forms are also undone and read as text.
 * Each fixture test writes into a private temporary folder.
 */
#include "formats/protocol_files.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "formats/crypt_mem_ini_file.h"
#include "rtl/files.h"
#include "support/source_path.h"

namespace {

using formats::protocol::ProtocolFileBytes;
using rtl::AnsiString;
using rtl::TStringList;

TStringList Lines(std::initializer_list<AnsiString> lines) {
  TStringList list;
  for (const AnsiString& line : lines) list.Add(line);
  return list;
}

// Golden files are found through the source tree, not the build folder.
std::string Golden(const char* name) {
  return rtl::ReadWholeFile(
      support::SourceFileName(std::string("tests/shell/formats/golden/") + name));
}

// A run's report as the shell writes it, Cyrillic and all.
TStringList SampleReport() {
  return Lines({"Результаты тестирования по тесту: Физика от (05.03.2011\\10:05:33)"_a, "",
                "Ф.И.О = Иванов И.И."_a, "Группа = 9А"_a, "", "Вопрос № 1 = верно ( 100% ) [2]"_a,
                "", "Количество вопросов = 1"_a});
}

class ProtocolFiles : public ::testing::Test {
 protected:
  AnsiString Path(const char* name) const { return folder_.Path() + "/" + name; }
  rtl::PrivateTempFolder folder_{"protocol-files-test"};
};

// Besides single bytes, all 256 values are scrambled once, which must change them, and again,
// which must restore them exactly.
TEST(ScrambleProtocolText, ComplementsEachByteAndTakesTheConstantAndUndoesItself) {
  struct Case {
    unsigned char plain, scrambled;
  } cases[] = {{0x00, 0xC8}, {0xFF, 0xC9}, {'a', 0x67}, {'\r', 0xBB}, {0xC8, 0x00}};
  for (const Case& c : cases) {
    char byte = static_cast<char>(c.plain);
    formats::protocol::ScrambleProtocolText(&byte, 1);
    EXPECT_EQ(static_cast<unsigned char>(byte), c.scrambled) << int(c.plain);
  }
  std::string every(256, '\0');
  for (int b = 0; b < 256; ++b) every[std::size_t(b)] = static_cast<char>(b);
  std::string twice = every;
  formats::protocol::ScrambleProtocolText(twice.data(), twice.size());
  EXPECT_NE(twice, every);
  formats::protocol::ScrambleProtocolText(twice.data(), twice.size());
  EXPECT_EQ(twice, every);
}

// Each line ends in CRLF, so three one-letter lines make nine bytes in both files, and
// ProtocolFileBytes turns the scrambled nine back into the text; an empty list writes two empty
// files.
TEST_F(ProtocolFiles, ThreeLinesAreNineBytesInBothFormsAndNoLinesAreNoBytes) {
  const TStringList abc = Lines({"a", "b", "c"});
  formats::protocol::WriteReportText(Path("abc.txt"), formats::protocol::ReportText(abc));
  formats::protocol::WriteProtocolFile(Path("abc.qvl"), formats::protocol::ReportText(abc));
  EXPECT_EQ(rtl::ReadWholeFile(Path("abc.txt")), "a\r\nb\r\nc\r\n");
  const std::string scrambled = rtl::ReadWholeFile(Path("abc.qvl"));
  EXPECT_EQ(scrambled, "\x67\xBB\xBE\x66\xBB\xBE\x65\xBB\xBE");
  EXPECT_EQ(ProtocolFileBytes(scrambled), "a\r\nb\r\nc\r\n");

  formats::protocol::WriteReportText(Path("none.txt"),
                                     formats::protocol::ReportText(TStringList()));
  formats::protocol::WriteProtocolFile(Path("none.qvl"),
                                       formats::protocol::ReportText(TStringList()));
  EXPECT_EQ(rtl::ReadWholeFile(Path("none.txt")), "");
  EXPECT_EQ(rtl::ReadWholeFile(Path("none.qvl")), "");
}

TEST_F(ProtocolFiles, ReportAndProtocolFileMatchTheirGoldenBytes) {
  const AnsiString text = formats::protocol::ReportText(SampleReport());
  formats::protocol::WriteReportText(Path("run.txt"), text);
  formats::protocol::WriteProtocolFile(Path("run.qvl"), text);
  EXPECT_EQ(rtl::ReadWholeFile(Path("run.txt")), Golden("report.txt"));
  EXPECT_EQ(rtl::ReadWholeFile(Path("run.qvl")), Golden("report.qvl"));
}

// The survey file holds a [Test] section with TypeTest=MARKETING, the report under [General] and
// the hidden lines under [Hide], each list keyed from 0; Decrypt undoes the scrambling to read it.
TEST_F(ProtocolFiles, ASurveyFileIsAScrambledStoreOfTheTwoListsAndMatchesItsGolden) {
  const TStringList report =
      Lines({"Результаты тестирования по тесту: Опрос"_a, "Вопрос № 1 = 2"_a});
  const TStringList hidden = Lines({"Вопрос № 1 = Да"_a});
  formats::protocol::WriteMarketingProtocolFile(Path("survey.qvl"), report, hidden);
  const std::string bytes = rtl::ReadWholeFile(Path("survey.qvl"));
  EXPECT_EQ(bytes, Golden("survey.qvl"));
  std::string text = bytes;
  formats::TCryptMemIniFile::Decrypt(text.data(), text.size());
  EXPECT_EQ(text,
            "[Test]\r\nTypeTest=MARKETING\r\n\r\n[General]\r\n0=Результаты тестирования по "
            "тесту: Опрос\r\n1=Вопрос № 1 = 2\r\n\r\n[Hide]\r\n0=Вопрос № 1 = Да\r\n\r\n"_a);

  // Without a second list the section "Hide" is left out.
  formats::protocol::WriteMarketingProtocolFile(Path("plain.qvl"), report, TStringList());
  text = rtl::ReadWholeFile(Path("plain.qvl"));
  formats::TCryptMemIniFile::Decrypt(text.data(), text.size());
  EXPECT_EQ(text.find("[Hide]"), std::string::npos);
  EXPECT_NE(text.find("[General]"), std::string::npos);
}

// A trailing slash or backslash on the folder becomes one '/'; the taker and test names have '/'
// and control characters turned into '_' and are joined with '_' and the date as dd.mm.yyyy; "."
// and ".." are kept because they are parts of a name, not the whole of it.
TEST(AutoSaveFileName, JoinsFolderTakerTestAndDateAndKeepsHostileNamesInTheFolder) {
  const rtl::TDateTime march5{2011, 3, 5, 23, 59, 59, 0};
  struct Case {
    const char* what;
    std::string folder, taker, test, extension;
    std::string name;
  } cases[] = {
      {"a folder without a separator", "/r/Результаты"_a, "Иванов И.И."_a, "Физика"_a, ".txt",
       "/r/Результаты/Иванов И.И._Физика_05.03.2011.txt"_a},
      {"a folder with a slash", "/r/Результаты/"_a, "Иванов И.И."_a, "Физика"_a, ".txt",
       "/r/Результаты/Иванов И.И._Физика_05.03.2011.txt"_a},
      {"a folder with a backslash", "/r/Результаты\\"_a, "Иванов И.И."_a, "Физика"_a, ".qvl",
       "/r/Результаты/Иванов И.И._Физика_05.03.2011.qvl"_a},
      {"a taker who climbs out", "/r", "../../etc/cron.d/x", "Физика"_a, ".txt",
       "/r/.._.._etc_cron.d_x_Физика_05.03.2011.txt"_a},
      {"a test name with a slash", "/r", "Пётр"_a, "a/b", ".txt", "/r/Пётр_a_b_05.03.2011.txt"_a},
      {"control characters", "/r", "a\nb", "t\tt", ".txt", "/r/a_b_t_t_05.03.2011.txt"},
      {"a taker named ..", "/r", "..", "Физика"_a, ".txt", "/r/.._Физика_05.03.2011.txt"_a},
      {"a test named ..", "/r", "Пётр"_a, "..", ".qvl", "/r/Пётр_.._05.03.2011.qvl"_a},
      {"a test named .", "/r", "Пётр"_a, ".", ".txt", "/r/Пётр_._05.03.2011.txt"_a},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(formats::protocol::AutoSaveFileName(c.folder, c.taker, c.test, march5, c.extension),
              c.name)
        << c.what;
  }
}

}  // namespace
