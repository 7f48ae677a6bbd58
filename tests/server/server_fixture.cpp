/*
 * Gives each test a fresh server program in a scratch folder with scripted dialogs, and drives its
 * window directly. SetUp must run before Start, which needs appDir; Start builds a program that
 * listens on loopback only and records an immediate end in endCode instead of leaving.
 * StartListening, Apply and TableRows work through form1(), while DiskPath, WriteFile and ReadFile
 * go to the scratch folder. TearDown destroys the program before the folder, running any posted
 * events in between.
 */
#include "server_fixture.h"

#include "support/loopback.h"
#include "support/program_folder.h"
#include "support/test_application.h"
#include "support/wait.h"
#include "ui/forms.h"

namespace server::testing {

void ServerTest::SetUp() {
  ui::testing::TestApplication();
  // The test program's own main form, made first: closing the server's window then hides it
  // and ends no loop of the tests.
  static ui::TForm* const testMainForm = ui::Application->CreateForm<ui::TForm>().release();
  (void)testMainForm;
  dialogs = &ui::testing::InstallScriptedDialogs();
  folder_ = std::make_unique<rtl::testing::ProgramFolder>("server-windows-test");
  appDir = folder_->AppDir();
}

void ServerTest::TearDown() {
  // The program goes before the folder, since it may still write its settings file while it is
  // destroyed.
  program.reset();
  // What the listener posted for the program just destroyed runs now, and finds no window.
  ui::testing::ProcessEventsAlreadyDue();
  folder_.reset();
}

void ServerTest::Start() {
  ServerProcess process;
  process.AppDir = appDir;
  process.EndAtOnce = [this](int code) { endCode = code; };
  process.ListenAddress = [] { return rtl::AnsiString("127.0.0.1"); };
  program = std::make_unique<ServerProgram>(*ui::Application, std::move(process));
}

bool ServerTest::StartListening() {
  Start();
  // A port found free can be taken before Connect binds it, so up to five ports are tried; false
  // if every attempt fails.
  for (int attempt = 0; attempt < 5; ++attempt) {
    port = net::testing::FreeLoopbackPort();
    form1().edtLocalPort->Text = net::testing::PortText(port);
    form1().Connect->Click();
    if (form1().server.Listening()) return true;
  }
  return false;
}

void ServerTest::Apply(std::initializer_list<std::string_view> utf8Lines) {
  // Goes straight to the window's handler with no network; each line is first turned from UTF-8
  // into the window's encoding.
  for (std::string_view line : utf8Lines) form1().ApplyResultMessage(rtl::FromUtf8(line));
}

Rows ServerTest::TableRows() const {
  Rows rows;
  const ui::TListItems& items = *form1().List->Items;
  for (int i = 0; i < items.Count; ++i) {
    const ui::TListItem& item = *items.Item[i]();
    std::vector<std::string> row{rtl::ToUtf8(item.Caption())};
    for (int c = 0; c < item.SubItems->Count; ++c)
      row.push_back(rtl::ToUtf8(item.SubItems->Strings[c]()));
    rows.push_back(row);
  }
  return rows;
}

std::string ServerTest::TakerCount() const {
  // Panel 1 of the status bar, read as UTF-8.
  return rtl::ToUtf8(form1().StatusBar->Panels->Items[1]()->Text());
}

std::string ServerTest::DiskPath(const std::string& relative) const {
  return folder_->DiskPath(relative);
}

void ServerTest::WriteFile(const std::string& relative, std::string_view bytes) const {
  folder_->WriteFile(relative, bytes);
}

std::optional<std::string> ServerTest::ReadFile(const std::string& relative) const {
  return folder_->ReadFile(relative);
}

}  // namespace server::testing
