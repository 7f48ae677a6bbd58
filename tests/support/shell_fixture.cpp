/*
 * Gives each window test its own program folder and scripted dialogs in SetUp, builds the
 * ShellProgram on that folder in Start, and in TearDown drops the program before the folder and
 * its files. Every path helper takes UTF-8 relative to the folder, and AnsiPath converts the
 * result for the program's own APIs. The free functions write scrambled test files, find test-list
 * nodes by path, and stop the run window's timers.
 */
#include "support/shell_fixture.h"

#include <filesystem>
#include <limits>

#include "formats/crypt_mem_ini_file.h"
#include "formats/test_file_model.h"
#include "support/test_application.h"
#include "windows/Unit1.h"
#include "windows/Unit3.h"

namespace shell::testing {

namespace fs = std::filesystem;

void ShellTest::SetUp() {
  // The test application is made first so that Application exists before the dialogs are installed
  // into it.
  ui::testing::TestApplication();
  dialogs = &ui::testing::InstallScriptedDialogs();
  folder_ = std::make_unique<rtl::testing::ProgramFolder>("shell-windows-test");
  appDir = folder_->AppDir();
}

void ShellTest::TearDown() {
  program.reset();
  folder_.reset();
}

std::string ShellTest::DiskPath(const std::string& relative) const {
  return folder_->DiskPath(relative);
}

rtl::AnsiString ShellTest::AnsiPath(const std::string& relative) const {
  return rtl::FromUtf8(DiskPath(relative));
}

void ShellTest::MakeFolder(const std::string& relative) {
  fs::create_directories(DiskPath(relative));
}

void ShellTest::WriteTest(const std::string& relative, Keys keys) {
  // The test file's parent folders are made first so that SaveToFile has somewhere to write.
  fs::create_directories(fs::path(DiskPath(relative)).parent_path());
  formats::TCryptMemIniFile test;
  // Every given key goes into [Questions], and one section "Вопрос 1" with a kVopros text is
  // always added, so the file holds a question.
  for (const auto& [key, value] : keys)
    test.WriteString(formats::testfile::kQuestions, key, rtl::FromUtf8(value));
  test.WriteString(rtl::FromUtf8("Вопрос 1"), formats::testfile::kVopros,
                   rtl::FromUtf8("Сколько?"));
  test.SaveToFile(AnsiPath(relative));
}

void ShellTest::WriteFile(const std::string& relative, std::string_view bytes) {
  folder_->WriteFile(relative, bytes);
}

std::string ShellTest::ReadFile(const std::string& relative) const {
  // An unreadable or missing file gives an empty string, the same as an empty file.
  return folder_->ReadFile(relative).value_or("");
}

void ShellTest::RemoveFile(const std::string& relative) { fs::remove(DiskPath(relative)); }

void ShellTest::WriteSettings(std::string_view utf8Lines) {
  WriteFile("settings.ini", rtl::FromUtf8(utf8Lines));
}

void ShellTest::Start() {
  ShellProcess process;
  process.AppDir = appDir;
  // An end at once is caught here instead of ending the test process: the code is kept, together
  // with how many boxes had been recorded by then.
  process.EndAtOnce = [this](int code) {
    endCode = code;
    boxesAtEnd = dialogs ? dialogs->Boxes().size() : 0;
  };
  program = std::make_unique<ShellProgram>(*ui::Application, std::move(process));
  // The timers are held right after the program is built, before any step of the test can start a
  // countdown.
  HoldCountdowns(*program);
}

void HoldCountdowns(ShellProgram& program) {
  // The largest int interval, 2147483647 ms, is about 24.8 days, so neither timer fires during a
  // test.
  for (ui::TTimer* countdown : {program.Form3->Timer, program.Form3->Timerv})
    countdown->Interval = std::numeric_limits<int>::max();
}

ui::TTreeNode* ShellTest::Node(std::string_view path) const { return TestListNode(*program, path); }

void WriteTestFromIni(const rtl::AnsiString& path, std::string_view iniUtf8) {
  rtl::TStringList lines;
  lines.SetText(rtl::FromUtf8(iniUtf8));
  formats::TCryptMemIniFile test;
  test.SetStrings(lines);
  test.SaveToFile(path);
}

// Walks the path one text at a time: for "A/t" it first finds the top node "A", then the child of
// "A" named "t". At the top level, only nodes without a parent can match. The first match wins,
// and a missing text gives null.
ui::TTreeNode* TestListNode(const ShellProgram& program, std::string_view path) {
  ui::TTreeNodes& nodes = *program.Form1->TreeView1->Items;
  ui::TTreeNode* found = nullptr;
  for (const rtl::AnsiString& text : rtl::Split(rtl::FromUtf8(path), '/')) {
    ui::TTreeNode* next = nullptr;
    const int count = found ? found->Count() : nodes.Count();
    for (int i = 0; i < count && !next; ++i) {
      ui::TTreeNode* candidate = found ? found->Item[i]() : nodes.Item[i]();
      if (found || !candidate->Parent()) {
        if (candidate->Text() == text) next = candidate;
      }
    }
    if (!next) return nullptr;
    found = next;
  }
  return found;
}

}  // namespace shell::testing
