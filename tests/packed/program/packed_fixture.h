// What the tests of the packed shell share: a folder of their own that is also the temporary
// and the lock folder of the programs they start, packed tests made with the build's packer,
// and the program built on one of them with its end caught.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "program/packed_program.h"
#include "rtl/files.h"
#include "support/scripted_dialogs.h"

namespace packed::testing {

// The bytes of a PNG picture of that size, of one colour.
std::string Png(int width, int height);

// Keys of [Questions], UTF-8 as in the source.
using Keys = std::initializer_list<std::pair<std::string_view, std::string_view>>;

class PackedTest : public ::testing::Test {
 public:
  void SetUp() override;
  void TearDown() override;

  // A packed test (the built quivora-packed with the test appended) of one choice question
  // with the keys of question, with [Questions] holding keys, the test file named testFile and
  // the media files given by path (UTF-8, "/" between folders) and bytes. Returns its path
  // (UTF-8).
  std::string Pack(Keys keys, const std::string& testFile = "Тест.qv",
                   const std::map<std::string, std::string>& media = {}, Keys question = {});
  // A packed test of the test written as INI text (UTF-8) and the media files given.
  std::string PackIni(std::string_view iniUtf8,
                      const std::map<std::string, std::string>& media = {});
  // Any bytes as the program file (UTF-8 path returned).
  std::string WriteProgram(const std::string& bytes);

  // Builds the program as the packed shell's main does, on that program file.
  void Start(const std::string& programFile);
  // Start, the personal data revealed and entered and the run started.
  void StartRun(const std::string& programFile);
  // On a started program: the personal data revealed and entered and the run started.
  void EnterAndBegin();

  // The media folders of programs that have not removed theirs.
  int MediaFoldersLeft() const;

  std::string folder;  // UTF-8
  ui::testing::ScriptedDialogs* dialogs = nullptr;
  std::unique_ptr<PackedProgram> program;
  std::optional<int> endCode;
  std::size_t boxesAtEnd = 0;

 private:
  // A folder of its own for the next packed test's source files.
  std::string NewSource();
  // The media files given by their paths from the media folder ("/" between folders).
  void WriteMedia(const std::string& source, const std::map<std::string, std::string>& media);
  // The packed test of that test file and media folder.
  std::string PackFiles(const std::string& source, const std::string& testPath);

  std::unique_ptr<rtl::PrivateTempFolder> temp_;
  std::map<std::string, std::string> saved_;  // the variables as they were before the test
  int packs_ = 0;
};

}  // namespace packed::testing
