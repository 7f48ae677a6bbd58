// Start-up of the test shell: the "Base" check, the single running copy and the listing, each
// ending the program or leaving the test list.
#include <functional>
#include <stdexcept>

#include "support/child_process.h"
#include "support/shell_fixture.h"
#include "windows/Unit1.h"

namespace shell::testing {
namespace {

// A running first copy: a child process that holds the single-copy name until destroyed.
class FirstCopy : public rtl::testing::ChildProcess {
 public:
  // Throws when the child's report does not begin with "held". The case then fails at set-up
  // instead of starting the shell with no first copy holding the name.
  FirstCopy() : ChildProcess(HOLD_SINGLE_COPY) {
    if (!Said().starts_with("held")) throw std::runtime_error("the first copy did not start");
  }
};

// The arrange callback prepares the folder before Start. noTestBox expects the "no test found"
// warning, and ends expects the program to end with code 0.
struct StartCase {
  const char* name;
  std::function<void(ShellTest&)> arrange;
  bool noTestBox;
  bool ends;
};

class StartUpTest : public ShellTest, public ::testing::WithParamInterface<StartCase> {
 public:
  // Kept as a member so that the child holds the single-copy name until the fixture is destroyed.
  std::unique_ptr<FirstCopy> firstCopy;
};

TEST_P(StartUpTest, ShowsTheBoxAndEndsOrLeavesTheList) {
  const StartCase& c = GetParam();
  c.arrange(*this);
  Start();

  if (c.noTestBox) {
    ASSERT_EQ(dialogs->Boxes().size(), 1u);
    const auto& box = dialogs->Boxes()[0];
    EXPECT_EQ(box.owner, program->Form1.get());
    EXPECT_EQ(box.caption, "Quivora"_a);
    EXPECT_EQ(box.text, "Произошла ошибка. Не найдено ни одного теста. Приложение будет закрыто"_a);
    EXPECT_EQ(box.kind, ui::BoxKind::Warning);
  } else {
    EXPECT_TRUE(dialogs->Boxes().empty());
  }
  if (c.ends) {
    EXPECT_EQ(endCode, 0);
    // boxesAtEnd must equal the final count of boxes. That shows the warning came before the
    // program ended and not after.
    EXPECT_EQ(boxesAtEnd, dialogs->Boxes().size()) << "the program ended before its box";
  } else {
    EXPECT_FALSE(endCode.has_value());
    // A start that goes on leaves at least one node in the test list.
    EXPECT_GT(program->Form1->TreeView1->Items->Count(), 0);
  }
}

void GoodFolder(ShellTest& t) { t.WriteTest("Base/Алгебра/Дроби.qv"); }

// Any file without the test extension, whether hidden, without a dot or nested, refuses the whole
// start even beside a good test. A second copy ends with no box. SecondCopyWithoutBase still shows
// the warning, so the Base check comes first.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartUpTest,
    ::testing::Values(
        StartCase{"NoBaseFolder", [](ShellTest&) {}, true, true},
        StartCase{"EmptyBase", [](ShellTest& t) { t.MakeFolder("Base"); }, true, true},
        StartCase{"OnlyEmptyFolders",
                  [](ShellTest& t) {
                    t.MakeFolder("Base/A");
                    t.MakeFolder("Base/B/C");
                  },
                  true, true},
        StartCase{"ForeignFile",
                  [](ShellTest& t) {
                    GoodFolder(t);
                    t.WriteFile("Base/Алгебра/readme.txt", "x");
                  },
                  true, true},
        StartCase{"HiddenFile",
                  [](ShellTest& t) {
                    GoodFolder(t);
                    t.WriteFile("Base/Алгебра/.Thumbs.db", "x");
                  },
                  true, true},
        StartCase{"FileWithoutDot",
                  [](ShellTest& t) {
                    GoodFolder(t);
                    t.WriteFile("Base/qv", "x");
                  },
                  true, true},
        StartCase{"ForeignFileInANestedFolder",
                  [](ShellTest& t) {
                    GoodFolder(t);
                    t.WriteFile("Base/Алгебра/Старые/notes.qv.bak", "x");
                  },
                  true, true},
        StartCase{"SecondCopy",
                  [](ShellTest& t) {
                    GoodFolder(t);
                    static_cast<StartUpTest&>(t).firstCopy = std::make_unique<FirstCopy>();
                  },
                  false, true},
        StartCase{"SecondCopyWithoutBase",
                  [](ShellTest& t) {
                    static_cast<StartUpTest&>(t).firstCopy = std::make_unique<FirstCopy>();
                  },
                  true, true},
        StartCase{"GoodFolder", GoodFolder, false, false},
        StartCase{"TestDirectlyInBase", [](ShellTest& t) { t.WriteTest("Base/Итоговый.qv"); },
                  false, false},
        StartCase{"EmptyFolderBesideTests",
                  [](ShellTest& t) {
                    GoodFolder(t);
                    t.MakeFolder("Base/Пустая");
                  },
                  false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Once the first copy is destroyed, the single-copy name is free and a new start keeps running.
TEST_F(ShellTest, ShellRunsAgainOnceTheFirstCopyHasEnded) {
  WriteTest("Base/A/t.qv");
  {
    FirstCopy first;
    Start();
    EXPECT_EQ(endCode, 0);
    EXPECT_TRUE(dialogs->Boxes().empty());
    // The ended program is dropped inside the block, before the first copy is destroyed.
    program.reset();
  }
  // Cleared so that the second Start's outcome is not mistaken for the first one's code 0.
  endCode.reset();
  Start();  // the first copy has ended, so this one runs
  EXPECT_FALSE(endCode.has_value());
}

// "LanPath" names the folder that holds "Base"; one trailing separator is dropped.
struct BaseCase {
  const char* name;
  const char* settings;  // "%s" stands for the other folder
  bool fromLanPath;
};

class BaseDirTest : public ShellTest, public ::testing::WithParamInterface<BaseCase> {};

// A usable LanPath makes the program read its tests from that folder's Base. Otherwise the program
// folder's own Base is used.
TEST_P(BaseDirTest, TakesTheBaseFolderFromTheSettings) {
  const BaseCase& c = GetParam();
  WriteTest("Base/Своя/Местный.qv");
  WriteTest("other/Base/Сетевая/Общий.qv");
  // An empty settings text means no "settings.ini" is written at all.
  if (*c.settings) {
    std::string text = c.settings;
    // Only the first "%s" is replaced, with the full path of the "other" folder.
    if (auto at = text.find("%s"); at != std::string::npos) text.replace(at, 2, DiskPath("other"));
    WriteSettings(text);
  }
  Start();

  ASSERT_FALSE(endCode.has_value());
  EXPECT_EQ(program->Form1->BaseDir, c.fromLanPath ? AnsiPath("other") : appDir);
  EXPECT_NE(Node(c.fromLanPath ? "Сетевая/Общий" : "Своя/Местный"), nullptr);
}

// In OnlyABackslash, dropping the single separator leaves LanPath empty, so the program folder is
// kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, BaseDirTest,
    ::testing::Values(BaseCase{"NoSettingsFile", "", false},
                      BaseCase{"NoLanPathKey", "[Settings]\r\nIP=10.0.0.1\r\n", false},
                      BaseCase{"EmptyLanPath", "[Settings]\r\nLanPath=\r\n", false},
                      BaseCase{"LanPath", "[Settings]\r\nLanPath=%s\r\n", true},
                      BaseCase{"TrailingBackslash", "[Settings]\r\nLanPath=%s\\\r\n", true},
                      BaseCase{"TrailingSlash", "[Settings]\r\nLanPath=%s/\r\n", true},
                      BaseCase{"OnlyABackslash", "[Settings]\r\nLanPath=\\\r\n", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace shell::testing
