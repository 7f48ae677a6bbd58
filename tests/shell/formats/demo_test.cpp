// The bundled demo, read the way the shell reads it: every test opens through the store, and
// what its keys name is there.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "formats/crypt_mem_ini_file.h"
#include "formats/test_file_model.h"
#include "rtl/convert.h"
#include "rtl/files.h"

namespace {

namespace fs = std::filesystem;
namespace tf = formats::testfile;
using rtl::AnsiString;

// The demo folder under the build folder named by QUIVORA_BINARY_DIR.
const fs::path kDemo = QUIVORA_BINARY_DIR "/demo";

// Every file under Base, at any depth; folders themselves are skipped.
std::vector<fs::path> DemoTests() {
  std::vector<fs::path> tests;
  for (const auto& entry : fs::recursive_directory_iterator(kDemo / "Base"))
    if (!entry.is_directory()) tests.push_back(entry.path());
  return tests;
}

// Filled across all demo tests and compared with the expected sets once every test has been
// checked.
struct DemoSummary {
  std::set<AnsiString> kinds;
  std::set<int> answerTypes;
  std::set<AnsiString> mediaExtensions;
};

// Checks one test and adds what it covers to the summary.
void CheckTest(const fs::path& path, DemoSummary& summary) {
  SCOPED_TRACE(path.string());
  const AnsiString testName = rtl::FromUtf8(path.stem().string());
  // Each test's media live in a folder of their own under Files, named after the test file without
  // its extension.
  const AnsiString mediaFolder = rtl::FromUtf8((kDemo / "Files").string()) + "/" + testName;
  auto expectMedia = [&](const AnsiString& name) {
    EXPECT_TRUE(rtl::FileExists(rtl::SafeJoin(mediaFolder, name))) << rtl::ToUtf8(name);
    // The extension is what follows the last dot, in lower case; a name without a dot gives rfind
    // npos, npos + 1 wraps to 0, and the whole name is taken.
    summary.mediaExtensions.insert(rtl::AsciiLowerCase(name.substr(name.rfind('.') + 1)));
  };

  formats::TCryptMemIniFile ini;
  ini.LoadFromFile(rtl::FromUtf8(path.string()));
  // A missing "TypeTest" would keep the kind of the test opened before.
  const AnsiString kind = ini.ReadString(tf::kQuestions, tf::kTypeTest, "<missing>");
  summary.kinds.insert(kind);

  rtl::TStringList questions, scales, keys;
  ini.ReadSections(questions);
  // Only the first of each reserved section name is removed, leaving the question sections.
  tf::RemoveFirstOfEach(questions, tf::kReservedSections);
  ASSERT_GT(questions.Count(), 0);
  ini.ReadSection(tf::kSList, scales);

  // A question without TypeOtvet takes the type of the question before it, starting from 0 for the
  // first.
  int type = 0;
  for (int q = 0; q < questions.Count(); ++q) {
    const AnsiString& section = questions[q];
    SCOPED_TRACE(rtl::ToUtf8(section));
    type = ini.ReadInteger(section, tf::kTypeOtvet, type);
    summary.answerTypes.insert(type);
    EXPECT_FALSE(ini.ReadString(section, tf::kVopros, "").empty());
    // A count that is missing or not a number gives 0, and then no option keys are checked.
    const int options = rtl::StrToIntDef(ini.ReadString(section, tf::kNumberOtvet, ""), 0);
    for (int i = 1; i <= options; ++i)
      EXPECT_FALSE(ini.ReadString(section, rtl::IntToStr(i), "").empty()) << i;
    if (const AnsiString media = ini.ReadString(section, tf::kMedia, ""); !media.empty())
      expectMedia(media);

    switch (tf::AnswerTypeOf(type)) {
      case tf::AnswerType::Choice:
        // In a PSY test Ves holds one '#'-separated value per option; a marketing test has no
        // right answer; any other kind needs at least one digit run in TrueOtvet, each no greater
        // than the option count.
        if (kind == tf::kPsyTest) {
          EXPECT_EQ(rtl::Split(ini.ReadString(section, tf::kVes, ""), '#').size(),
                    std::size_t(options));
        } else if (kind != tf::kMarketingTest) {
          const auto right = rtl::DigitRuns(ini.ReadString(section, tf::kTrueOtvet, ""));
          EXPECT_FALSE(right.empty());
          for (const auto& r : right) EXPECT_LE(rtl::StrToInt(r), options);
        }
        break;
      // Gallery options are media file names, and the chosen ones, read as digit runs, stay within
      // the option count.
      case tf::AnswerType::Gallery:
        for (int i = 1; i <= options; ++i)
          expectMedia(ini.ReadString(section, rtl::IntToStr(i), ""));
        for (const auto& r : rtl::DigitRuns(ini.ReadString(section, tf::kImgOtvet, "")))
          EXPECT_LE(rtl::StrToInt(r), options);
        break;
      // An area question names an image and a rectangle with left below right and top below
      // bottom.
      case tf::AnswerType::Area:
        expectMedia(ini.ReadString(section, tf::kImg, ""));
        EXPECT_LT(ini.ReadInteger(section, tf::kLeft, 0), ini.ReadInteger(section, tf::kRight, 0));
        EXPECT_LT(ini.ReadInteger(section, tf::kTop, 0), ini.ReadInteger(section, tf::kBottom, 0));
        break;
      case tf::AnswerType::Ordering:
        EXPECT_EQ(rtl::Split(ini.ReadString(section, tf::kStr, ""), '#').size(),
                  std::size_t(options));
        break;
      case tf::AnswerType::Matching:
        EXPECT_EQ(rtl::Split(ini.ReadString(section, tf::kVOtvetStr, ""), '&').size(),
                  rtl::Split(ini.ReadString(section, tf::kVSootStr, ""), '&').size());
        break;
      case tf::AnswerType::MultiScale: {
        // The scales exist only when the first question is a multi-scale one.
        EXPECT_EQ(tf::AnswerTypeOf(ini.ReadInteger(questions[0], tf::kTypeOtvet, 0)),
                  tf::AnswerType::MultiScale);
        ini.ReadSection(section, keys);
        tf::RemoveFirstOfEach(keys, tf::kReservedQuestionKeys);
        // After the reserved keys go, more than one key must be left, and each holds one
        // comma-separated value per scale named in SList.
        ASSERT_GT(keys.Count(), 1);
        for (int k = 0; k < keys.Count(); ++k)
          EXPECT_EQ(rtl::Split(ini.ReadString(section, keys[k], ""), ',').size(),
                    std::size_t(scales.Count()));
        break;
      }
      case tf::AnswerType::Typed:
      case tf::AnswerType::Phrase:
        break;
    }
  }
  // A PSY test also needs at least one key in the Diapazon section.
  if (kind == tf::kPsyTest) {
    ini.ReadSection(tf::kDiapazon, keys);
    EXPECT_GT(keys.Count(), 0);
  }
}

TEST(Demo, BaseHoldsOnlyFoldersAndTestFiles) {
  const auto tests = DemoTests();
  EXPECT_FALSE(tests.empty());
  // The extension is compared in upper case, so ".qv" in any case passes.
  for (const auto& t : tests) EXPECT_EQ(rtl::UpperCase(t.extension().string()), ".QV") << t;
}

TEST(Demo, CoversEveryKindAndAnswerTypeAndTheirMediaAreThere) {
  DemoSummary summary;
  for (const auto& t : DemoTests()) CheckTest(t, summary);
  // "<missing>" is not among the kinds expected, so every demo test must carry TypeTest, though
  // for one kind its value is empty.
  EXPECT_EQ(summary.kinds, (std::set<AnsiString>{"", "OPR", "PSY", "M", "MARKETING"}));
  EXPECT_EQ(summary.answerTypes, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(summary.mediaExtensions, (std::set<AnsiString>{"bmp", "gif", "jpg", "png", "wav"}));
}

TEST(Demo, TextsReadBackAsWindows1251) {
  formats::TCryptMemIniFile ini;
  ini.LoadFromFile(rtl::FromUtf8((kDemo / "Base/География/Страны и столицы.qv").string()));
  // The section is looked up in lower case while the file's section name is not, and the values
  // compare as Windows-1251 bytes through the _a literals.
  EXPECT_EQ(ini.ReadString("столица японии"_a, "KeyBoard", ""), "Токио"_a);
  EXPECT_EQ(ini.ReadString(tf::kPercentRanges, "80-100", ""), "Отличный результат!"_a);
}

}  // namespace
