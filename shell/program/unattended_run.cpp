/*
 * Builds the packed shell on one offscreen application whose dialog service answers every box at
 * once and cancels every modal window, and starts runs from test bytes held in memory.
 * UnattendedApplication makes that application on first use; UnattendedProgram binds a
 * ShellProgram to it with an end-at-once hook that does nothing, so a run that would halt the
 * process returns instead. StartRun installs the bytes as the test source, fills the personal data
 * and presses the start button, then reports whether the testing window came up.
 */
#include "program/unattended_run.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>

#include "rtl/streams.h"
#include "ui/dialogs.h"
#include "ui/forms.h"
#include "windows/Unit2.h"
#include "windows/Unit3.h"

namespace shell {
namespace {

// A test held in memory; it has no media.
class BytesSource final : public run::TestSource {
 public:
  explicit BytesSource(rtl::AnsiString bytes) : bytes_(std::move(bytes)) {}
  // Each Load writes the held bytes into a fresh stream, so every load of the run sees the same
  // test.
  void Load(formats::TCryptMemIniFile& store) const override {
    rtl::TMemoryStream item;
    item.WriteBuffer(bytes_);
    store.LoadFromStream(item);
  }
  std::optional<run::MediaItem> FindMedia(const rtl::AnsiString&) const override {
    return std::nullopt;
  }
  rtl::AnsiString MediaFolder() const override { return {}; }

 private:
  rtl::AnsiString bytes_;
};

class NobodyAnswers final : public ui::DialogService {
 public:
  ui::BoxAnswer MessageBox(const ui::TForm*, const rtl::AnsiString&, const rtl::AnsiString&,
                           ui::BoxKind kind) override {
    // A question is answered No, so nothing that asks for confirmation goes ahead; every other box
    // gets Ok.
    return kind == ui::BoxKind::Question ? ui::BoxAnswer::No : ui::BoxAnswer::Ok;
  }
  void MessageDlg(const rtl::AnsiString&, ui::BoxKind) override {}
  std::optional<ui::SaveDialogResult> SaveDialog(const ui::SaveDialogRequest&) override {
    return std::nullopt;
  }
  std::optional<rtl::AnsiString> PickFolder(const ui::TForm*, const rtl::AnsiString&) override {
    return std::nullopt;
  }
  // Setting the result as the window shows closes it without waiting for input.
  void ModalFormShown(ui::TForm& form) override { form.ModalResult = ui::mrCancel; }
  void CloseBoxesOf(const ui::TForm&) override {}
};

ShellProcess NoEnd() {
  ShellProcess process;
  // Calls that would end the program at once return here, so one process can run many tests.
  process.EndAtOnce = [](int) {};
  return process;
}

}  // namespace

ui::TApplication& UnattendedApplication() {
  static int argc = 1;
  static char name[] = "quivora-unattended";
  static char* argv[] = {name, nullptr};
  // Kept to the end: Qt's globals go before static destructors would reach it.
  static ui::TApplication* application = [] {
    // Set before the application is made, because Qt reads the platform when the application is
    // constructed.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    auto* made = new ui::TApplication(argc, argv);
    made->SetDialogs(std::make_unique<NobodyAnswers>());
    return made;
  }();
  return *application;
}

UnattendedProgram::UnattendedProgram()
    : Program(UnattendedApplication(), NoEnd(), ShellVariant::Packed) {
  Program.TestName = rtl::AnsiString("t");
}

bool UnattendedProgram::StartRun(rtl::AnsiString testFile) {
  // Replaces the source of any earlier start, so each call runs only these bytes.
  Program.TestSource = std::make_unique<BytesSource>(std::move(testFile));
  Program.Form2->fio->Text = "Иванов"_a;
  Program.Form2->group->Text = "11А"_a;
  Program.Form2->Button1Click();
  // The testing window being visible is what tells a started run from a refused one.
  return Program.Form3->Visible();
}

}  // namespace shell
