// What the viewer's window tests share: a program folder of their own with protocol files
// written as the shells write them, the program built on it with scripted dialogs, and the
// rows and status texts as the user sees them, in UTF-8.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MainForm_Unit.h"
#include "rtl/files.h"
#include "support/scripted_dialogs.h"
#include "viewer_program.h"

namespace viewer::testing {

using Rows = std::vector<std::vector<std::string>>;

class ViewerTest : public ::testing::Test {
 public:
  void SetUp() override;
  void TearDown() override;

  // Builds the program as scorvane's main does and lets its start load run.
  void Start();
  TMainForm& main() const { return *program->MainForm; }
  // Shows the main window and makes it the active one, where its shortcuts work (the test
  // program's own main window takes the activation back whenever a modal window closes).
  void ActivateMainWindow() const;

  // The folder of the program file, ending in "/".
  rtl::AnsiString Folder() const { return appDir + "/"; }
  // A protocol of the taker and test under the automatic save's name in folder (the program
  // folder when empty); the taker's right and wrong counts and percent follow from right.
  void WriteProtocol(const std::string& taker, const std::string& group, const std::string& test,
                     int right, const rtl::AnsiString& folder = {}) const;
  // Types the UTF-8 text into the widget key by key, as a keyboard with Cyrillic letters does.
  static void TypeText(ui::TControl& control, const std::string& utf8);
  // The name, then every cell, of each row in the order shown.
  static Rows RowsOf(const ui::TListView& list);
  static std::string StatusOf(const ui::TStatusBar& bar);
  // Every file name of the program folder, sorted, in UTF-8.
  std::vector<std::string> FileNames() const;

  ui::testing::ScriptedDialogs* dialogs = nullptr;
  rtl::AnsiString appDir;
  std::unique_ptr<ViewerProgram> program;

 private:
  std::unique_ptr<rtl::PrivateTempFolder> temp_;
};

// The day every protocol of the tests was written.
inline constexpr const char* kRunDate = "14.12.2026";

}  // namespace viewer::testing
