// What the window tests of the test shell share: a program folder of their own with a "Base"
// of small tests, the program built on it with its end caught, and the scripted dialogs.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "program/shell_program.h"
#include "rtl/files.h"
#include "support/program_folder.h"
#include "support/scripted_dialogs.h"
#include "ui/comctrls.h"

namespace shell::testing {

// Keys of [Questions], UTF-8 as in the source.
using Keys = std::initializer_list<std::pair<std::string_view, std::string_view>>;

// A test file written from INI text in UTF-8, scrambled as the build's tool does.
void WriteTestFromIni(const rtl::AnsiString& path, std::string_view iniUtf8);
// The node of the program's test list whose path of texts from the top is given ("A/t"; UTF-8).
ui::TTreeNode* TestListNode(const ShellProgram& program, std::string_view path);
// Makes the run's countdowns tick only when a test ticks them: on a busy machine a real second
// may pass between two steps of a test, and its tick would change what the test reads next.
void HoldCountdowns(ShellProgram& program);

class ShellTest : public ::testing::Test {
 public:
  void SetUp() override;
  void TearDown() override;

  // Paths are UTF-8, relative to the program folder.
  void MakeFolder(const std::string& relative);
  // A scrambled test file with [Questions] holding keys and one question.
  void WriteTest(const std::string& relative, Keys keys = {});
  void WriteFile(const std::string& relative, std::string_view bytes);
  std::string ReadFile(const std::string& relative) const;
  void RemoveFile(const std::string& relative);
  // The program folder's "settings.ini", written as given (Windows-1251 lines end in CR LF).
  void WriteSettings(std::string_view utf8Lines);

  // Builds the program as the shell's main does, on the test's program folder.
  void Start();
  // The node of the test list whose path of texts from the top is given ("A/t"; UTF-8).
  ui::TTreeNode* Node(std::string_view path) const;

  std::string DiskPath(const std::string& relative) const;  // UTF-8
  rtl::AnsiString AnsiPath(const std::string& relative) const;

  ui::testing::ScriptedDialogs* dialogs = nullptr;
  rtl::AnsiString appDir;
  std::unique_ptr<ShellProgram> program;
  // The exit code of an end at once, and how many boxes had been shown by then.
  std::optional<int> endCode;
  std::size_t boxesAtEnd = 0;

 private:
  std::unique_ptr<rtl::testing::ProgramFolder> folder_;
};

}  // namespace shell::testing
