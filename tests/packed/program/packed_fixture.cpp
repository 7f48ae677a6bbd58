/*
 * Fixture that builds packed programs and runs them inside the test process. `SetUp` gives each
 * test a private temporary folder with its own tmp and run subfolders and points `TMPDIR` and
 * `XDG_RUNTIME_DIR` at them. `Pack` and `PackIni` write a test file and its media into a fresh
 * numbered source folder, then run the packer executable, which writes the packed program. `Start`
 * builds a `PackedProgram` over such a file, with `EndAtOnce` recording the end code instead of
 * ending the process, and `EnterAndBegin` fills and accepts the personal data form. `TearDown`
 * destroys the program first, while its folders still exist, then restores the variables and
 * removes the folder.
 */
#include "packed_fixture.h"

#include <QBuffer>
#include <QImage>

#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "formats/crypt_mem_ini_file.h"
#include "formats/test_file_model.h"
#include "support/shell_fixture.h"
#include "support/test_application.h"
#include "windows/Unit2.h"

// Handed to `posix_spawn`, so the packer inherits the test's environment, including the `TMPDIR`
// set in `SetUp`.
extern char** environ;

namespace packed::testing {

namespace fs = std::filesystem;

// What the tests may set for the program and find as they were at the end.
constexpr const char* kSavedVariables[] = {"TMPDIR", "XDG_CACHE_HOME"};

// A picture of one solid colour, encoded as PNG in memory.
std::string Png(int width, int height) {
  QImage picture(width, height, QImage::Format_RGB32);
  picture.fill(Qt::darkCyan);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  return bytes.toStdString();
}

void PackedTest::SetUp() {
  ui::testing::TestApplication();
  dialogs = &ui::testing::InstallScriptedDialogs();
  temp_ = std::make_unique<rtl::PrivateTempFolder>("packed-program-test");
  folder = rtl::SystemPath(temp_->Path());
  // The media folders and single-copy locks of the programs of this test alone.
  for (const char* sub : {"tmp", "run"}) {
    // Mode 0700 keeps both subfolders private to the user running the tests.
    fs::create_directory(folder + "/" + sub);
    ::chmod((folder + "/" + sub).c_str(), 0700);
  }
  // A variable that was unset is not saved, so `TearDown` unsets it again rather than restoring
  // it.
  for (const char* name : kSavedVariables)
    if (const char* value = std::getenv(name)) saved_[name] = value;
  ::setenv("TMPDIR", (folder + "/tmp").c_str(), 1);
  ::setenv("XDG_RUNTIME_DIR", (folder + "/run").c_str(), 1);
}

void PackedTest::TearDown() {
  program.reset();
  ::unsetenv("XDG_RUNTIME_DIR");
  for (const char* name : kSavedVariables) {
    const auto value = saved_.find(name);
    value == saved_.end() ? ::unsetenv(name) : ::setenv(name, value->second.c_str(), 1);
  }
  temp_.reset();
}

// The test always has one section, "Вопрос 1", holding a single question with one answer that is
// also the right one. `keys` go to the questions section; `question` entries are written after the
// defaults, so they can replace them. Values are converted from UTF-8.
std::string PackedTest::Pack(Keys keys, const std::string& testFile,
                             const std::map<std::string, std::string>& media, Keys question) {
  const std::string source = NewSource();
  formats::TCryptMemIniFile test;
  for (const auto& [key, value] : keys)
    test.WriteString(formats::testfile::kQuestions, key, rtl::FromUtf8(value));
  test.WriteString("Вопрос 1"_a, formats::testfile::kVopros, "Сколько?"_a);
  test.WriteString("Вопрос 1"_a, "1", "Один"_a);
  test.WriteString("Вопрос 1"_a, formats::testfile::kTrueOtvet, "1");
  test.WriteString("Вопрос 1"_a, formats::testfile::kNumberOtvet, "1");
  for (const auto& [key, value] : question)
    test.WriteString("Вопрос 1"_a, key, rtl::FromUtf8(value));
  const std::string testPath = source + "/" + testFile;
  test.SaveToFile(rtl::FromUtf8(testPath));
  WriteMedia(source, media);
  return PackFiles(source, testPath);
}

std::string PackedTest::PackIni(std::string_view iniUtf8,
                                const std::map<std::string, std::string>& media) {
  const std::string source = NewSource();
  const std::string testPath = source + "/Тест.qv";
  shell::testing::WriteTestFromIni(rtl::FromUtf8(testPath), iniUtf8);
  WriteMedia(source, media);
  return PackFiles(source, testPath);
}

void PackedTest::WriteMedia(const std::string& source,
                            const std::map<std::string, std::string>& media) {
  for (const auto& [name, bytes] : media) {
    // A name may contain subfolders; they are created under the source's media folder.
    const fs::path file = source + "/media/" + name;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
  }
}

std::string PackedTest::NewSource() {
  // `packs_` is shared with `WriteProgram`, so every call in one test gets a new path.
  const std::string source = folder + "/source" + std::to_string(++packs_);
  fs::create_directories(source + "/media");
  return source;
}

std::string PackedTest::PackFiles(const std::string& source, const std::string& testPath) {
  const std::string packed = source + "/packed";
  // The packer, the packed shell binary, the output file, the test file and the media folder, in
  // that order.
  std::vector<std::string> args = {QV_PACK, QUIVORA_PACKED, packed, testPath, source + "/media"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  // If the spawn fails, `status` stays -1 and the expectation below fails.
  int status = -1;
  if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0)
    ::waitpid(pid, &status, 0);
  // A non-fatal check: the packed path is returned even when packing failed.
  EXPECT_EQ(status, 0) << "qv-pack failed";
  return packed;
}

std::string PackedTest::WriteProgram(const std::string& bytes) {
  const std::string file = folder + "/program" + std::to_string(++packs_);
  std::ofstream(file, std::ios::binary) << bytes;
  return file;
}

void PackedTest::Start(const std::string& programFile) {
  PackedProcess process;
  process.ProgramFile = rtl::FromUtf8(programFile);
  // The program's folder is the one that holds the packed file, so what the program saves beside
  // itself lands in the test folder.
  process.Shell.AppDir = rtl::FromUtf8(fs::path(programFile).parent_path().string());
  process.Shell.EndAtOnce = [this](int code) {
    endCode = code;
    // The count of boxes shown so far, so a test can tell which dialogs came before the end.
    boxesAtEnd = dialogs->Boxes().size();
  };
  program = std::make_unique<PackedProgram>(*ui::Application, std::move(process));
  // Called on the program just built; `HoldCountdowns` is given its shell.
  shell::testing::HoldCountdowns(program->Shell);
}

void PackedTest::StartRun(const std::string& programFile) {
  Start(programFile);
  ASSERT_FALSE(endCode);
  EnterAndBegin();
}

void PackedTest::EnterAndBegin() {
  // The first tick of `Timer1` has to come before the personal data form is filled in.
  program->Timer1.Tick();
  shell::TForm2& data = *program->Shell.Form2;
  data.fio->Text = "Иванов Иван"_a;
  data.group->Text = "9Б"_a;
  data.Button1->Click();
}

int PackedTest::MediaFoldersLeft() const {
  int count = 0;
  // Counts the entries of the private tmp folder whose names start with the media-folder prefix.
  for (const auto& entry : fs::directory_iterator(folder + "/tmp"))
    count += entry.path().filename().string().starts_with("quivora-media-");
  return count;
}

}  // namespace packed::testing
