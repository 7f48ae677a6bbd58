// What the server's window tests share: a program folder and a lock folder of their own, the
// program built on them with its end caught and its listener on loopback, the scripted
// dialogs.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Unit1.h"
#include "rtl/files.h"
#include "server_program.h"
#include "support/program_folder.h"
#include "support/scripted_dialogs.h"

namespace server::testing {

using Rows = std::vector<std::vector<std::string>>;

class ServerTest : public ::testing::Test {
 public:
  void SetUp() override;
  void TearDown() override;

  // Builds the program as the server's main does.
  void Start();
  // Start, then "Включить" on a loopback port that was free a moment ago; false when no port
  // could be had.
  bool StartListening();
  TForm1& form1() const { return *program->Form1; }

  // Every line applied, in order, as the message handler on the user-interface thread does.
  void Apply(std::initializer_list<std::string_view> utf8Lines);
  // The rows of the table, caption first, each cell in UTF-8.
  Rows TableRows() const;
  std::string TakerCount() const;  // status panel 1, UTF-8

  std::string DiskPath(const std::string& relative) const;  // UTF-8
  void WriteFile(const std::string& relative, std::string_view bytes) const;
  std::optional<std::string> ReadFile(const std::string& relative) const;

  ui::testing::ScriptedDialogs* dialogs = nullptr;
  rtl::AnsiString appDir;
  std::unique_ptr<ServerProgram> program;
  std::optional<int> endCode;
  std::uint16_t port = 0;

 private:
  std::unique_ptr<rtl::testing::ProgramFolder> folder_;
};

}  // namespace server::testing
