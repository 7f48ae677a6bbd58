#include "program/packed_program.h"

#include <utility>

#include "formats/crypt_mem_ini_file.h"
#include "formats/test_file_model.h"
#include "rtl/errors.h"
#include "rtl/private_places.h"
#include "rtl/process.h"
#include "source/archive_test_source.h"
#include "windows/Unit12.h"
#include "windows/Unit2.h"
#include "windows/Unit9.h"

namespace packed {

namespace key = formats::testfile;

PackedProgram::PackedProgram(ui::TApplication& application, PackedProcess process)
    : Shell(application, process.Shell, shell::ShellVariant::Packed),
      programFile_(std::move(process.ProgramFile)),
      endAtOnce_(std::move(process.Shell.EndAtOnce)) {
  Timer1.Interval = 1;
  Timer1.OnTimer = [this] { Timer1Timer(); };
  Timer2.Interval = 3;
  Timer2.OnTimer = [this] { Timer2Timer(); };

  Opened opened = Opened::Ready;
  if (!rtl::DropErrors([&] { opened = OpenTest(); }))
    CannotStart();
  else if (opened == Opened::NoMediaFolder)
    NoMediaFolder();
  else if (opened != Opened::Ready)
    endAtOnce_(0);  // without a test there is nothing to say; another copy shows this one
  else
    Timer1.Enabled = true;
}

PackedProgram::Opened PackedProgram::OpenTest() {
  Archive.Open(programFile_);
  if (Archive.Count() == 0) return Opened::NoArchive;
  try {
    MediaFolder = std::make_unique<MediaTempFolder>();
  } catch (const rtl::EFOpenError&) {
    return Opened::NoMediaFolder;
  }

  Shell.TestSource = std::make_unique<ArchiveTestSource>(Archive, *MediaFolder);
  formats::TCryptMemIniFile test;
  Shell.TestSource->Load(test);
  // An empty name guards nothing: packed tests without one run side by side.
  const rtl::AnsiString lauch = test.ReadString(key::kQuestions, key::kLauch, "");
  if (!lauch.empty() && !rtl::ClaimSingleInstance(lauch)) return Opened::SecondCopy;

  ApplyTest(test);
  // The test file's name without its extension ".qv".
  const rtl::AnsiString& itemName = Archive.Items(0).Name();
  Shell.TestName = itemName.substr(0, itemName.size() >= 3 ? itemName.size() - 3 : 0);
  return Opened::Ready;
}

void PackedProgram::ApplyTest(const formats::TCryptMemIniFile& test) {
  const auto q = key::kQuestions;
  run::TestFont& font = Shell.State.Font;
  Shell.StartPassword = test.ReadString(q, key::kPassTest, "");
  Shell.HtmlMode = test.ReadInteger(q, key::kHtml, 0);
  const rtl::AnsiString fio = test.ReadString(q, key::kFio, "");
  const rtl::AnsiString group = test.ReadString(q, key::kGroup, "");
  const rtl::AnsiString ins = test.ReadString(q, key::kIns, "");
  font.TextFontName = test.ReadString(q, key::kFont, "");
  font.TextFontSize = test.ReadInteger(q, key::kFontSize, 0);
  font.TextBold = test.ReadBool(q, key::kBold, false);
  font.TextItalic = test.ReadBool(q, key::kItalic, false);
  font.TextUnderline = test.ReadBool(q, key::kUnderLine, false);

  if (!ins.empty()) {
    Shell.Form12->PrepareInstruction(ins, Shell.HtmlMode);
    // The run can start only once the instruction has been read.
    Shell.Form2->AllowStart(false);
    Timer2.Enabled = true;
  }
  Shell.Form2->SetFieldCaptions(fio, group);
}

// A program file whose archive cannot be read whole, or a test that cannot be opened, would
// leave a window without a test: the taker is told and the program ends.
void PackedProgram::CannotStart() {
  ui::Application->Dialogs().MessageBox(
      Shell.Form2.get(), "Произошла ошибка. Тест не может быть открыт. Приложение будет закрыто"_a,
      shell::ShellTitle(), ui::BoxKind::Warning);
  endAtOnce_(1);
}

// The test is sound, but no place of the user's takes the folder its media are played from:
// the taker is told what is wrong, not that the test is.
void PackedProgram::NoMediaFolder() {
  ui::Application->Dialogs().MessageBox(
      Shell.Form2.get(),
      "Не удалось создать временную папку для медиафайлов теста: в папке временных файлов \""_a +
          rtl::FromUtf8(rtl::TempRoot()) +
          "\" (переменная TMPDIR) её создать нельзя, а других личных папок пользователя нет. "
          "Приложение будет закрыто"_a,
      shell::ShellTitle(), ui::BoxKind::Warning);
  endAtOnce_(1);
}

void PackedProgram::Timer1Timer() {
  Timer1.Enabled = false;
  rtl::DropErrors([&] {
    if (!Shell.StartPassword.empty())
      Shell.Form9->AskPassword();
    else
      Shell.Form2->Reveal();
  });
}

void PackedProgram::Timer2Timer() {
  Timer2.Enabled = false;
  rtl::DropErrors([&] { Shell.Form2->Button3->Click(); });
}

}  // namespace packed
