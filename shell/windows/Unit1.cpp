/*
 * Runs the start window. It lists the folders and .qv files under BaseDir/Base as a tree, where
 * BaseDir is the LAN path from the settings file or else the program folder. Opening a test node
 * sets the program's TestName and TestSource, reads the test's start settings and the server
 * address, then shows the password window or the personal-data window. The program ends at once
 * when no test is found or another copy already holds the single-instance claim.
 */
#include "windows/Unit1.h"

#include <vector>

#include "formats/crypt_mem_ini_file.h"
#include "formats/test_file_model.h"
#include "program/shell_program.h"
#include "rtl/errors.h"
#include "rtl/files.h"
#include "rtl/ini.h"
#include "rtl/process.h"
#include "ui/bitmap.h"
#include "windows/Unit11.h"
#include "windows/Unit12.h"
#include "windows/Unit2.h"
#include "windows/Unit5.h"
#include "windows/Unit9.h"
#include "windows/pictures.h"
#include "windows/shell_settings.h"
#include "windows/single_copy.h"

namespace shell {

// The controls are built in code and the handlers are wired last. Pictures are added to ImageList1
// in the order that kFolderPicture and kTestPicture index.
TForm1::TForm1(ShellProgram& program) : program_(program) {
  Caption = "Тестовая оболочка Quivora"_a;
  BorderStyle = ui::bsSingle;
  BorderIcons = ui::biSystemMenu | ui::biMinimize;
  Position = ui::poScreenCenter;
  SetBounds(0, 0, 440, 430);

  Panel1 = Add<ui::TPanel>();
  Panel1->BevelOuter = ui::bvNone;
  Panel1->Color = ui::clWhite;
  Panel1->SetBounds(0, 0, 440, 62);
  Label1 = Panel1->Add<ui::TLabel>();
  Label1->Font->Style = ui::fsBold;
  Label1->Caption = "Здравствуйте. Вас приветствует программа Quivora."_a;
  Label1->Left = 14;
  Label1->Top = 12;
  Label2 = Panel1->Add<ui::TLabel>();
  Label2->Caption = "Выберите тест и нажмите на кнопку \"Далее\"."_a;
  Label2->Left = 14;
  Label2->Top = 34;

  GroupBox1 = Add<ui::TGroupBox>();
  GroupBox1->Caption = "Список доступных тестов"_a;
  GroupBox1->SetBounds(8, 70, 424, 310);
  ImageList1 = Add<ui::TImageList>();
  ImageList1->Add(ui::DecodeImage(pictures::kFolder));  // kFolderPicture
  ImageList1->Add(ui::DecodeImage(pictures::kTest));    // kTestPicture
  TreeView1 = GroupBox1->Add<ui::TTreeView>();
  TreeView1->SetBounds(8, 22, 408, 280);
  TreeView1->Images = ImageList1;

  Button2 = Add<ui::TButton>();
  Button2->Caption = "О программе"_a;
  Button2->SetBounds(8, 392, 110, 28);
  Button3 = Add<ui::TButton>();
  Button3->Caption = "Настройки"_a;
  Button3->SetBounds(126, 392, 110, 28);
  Button1 = Add<ui::TButton>();
  Button1->Caption = "Далее->"_a;
  Button1->Default = true;
  Button1->SetBounds(322, 392, 110, 28);

  OnCreate = [this] { FormCreate(); };
  OnActivate = [this] { FormActivate(); };
  Button1->OnClick = [this] { Button1Click(); };
  Button2->OnClick = [this] { Button2Click(); };
  Button3->OnClick = [this] { Button3Click(); };
  TreeView1->OnDblClick = [this] { TreeView1DblClick(); };
}

// ---- Start-up

void TForm1::FormCreate() {
  BaseDir = program_.AppDir;
  rtl::AnsiString lanPath;
  rtl::DropErrors([&] {
    lanPath = rtl::TIniFile(settings::FileIn(program_.AppDir))
                  .ReadString(settings::kSection, settings::kLanPath, "");
  });
  // One trailing separator is dropped, so "X/tests/" becomes "X/tests", and an empty or unreadable
  // LAN path keeps the program folder.
  if (!lanPath.empty() && (lanPath.back() == '\\' || lanPath.back() == '/')) lanPath.pop_back();
  if (!lanPath.empty()) BaseDir = lanPath;

  const rtl::AnsiString base = rtl::SafeJoin(BaseDir, "Base");
  // A missing Base folder ends the program before the single-instance claim is made.
  if (!rtl::DirectoryExists(base)) return NoTestFound();
  if (!rtl::ClaimSingleInstance(kSingleCopyName)) return program_.EndAtOnce();
  // One unreadable folder or one file that is not a test fails the whole tree. A tree of folders
  // alone also counts as having no test.
  if (!FillTestTree(base, nullptr) || !HasTestNode()) return NoTestFound();
}

void TForm1::NoTestFound() {
  ui::Application->Dialogs().MessageBox(
      this, "Произошла ошибка. Не найдено ни одного теста. Приложение будет закрыто"_a,
      ShellTitle(), ui::BoxKind::Warning);
  program_.EndAtOnce();
}

bool TForm1::FillTestTree(const rtl::AnsiString& folder, ui::TTreeNode* parent) {
  std::vector<rtl::FolderEntry> entries;
  if (!rtl::DropErrors([&] { entries = rtl::ListFolder(folder); })) return false;
  for (const rtl::FolderEntry& entry : entries) {
    if (entry.kind == rtl::EntryKind::Folder) {
      ui::TTreeNode* node = TreeView1->Items->AddFirst(nullptr, entry.name);
      node->ImageIndex = kFolderPicture;
      node->SelectedIndex = kFolderPicture;
      // The folder's node becomes the parent of the entries inside it.
      if (!FillTestTree(rtl::SafeJoin(folder, entry.name), node)) return false;
      continue;
    }
    // Anything but a folder must be a test file, hidden files included.
    rtl::AnsiString name = entry.name, tail;
    const bool hasDot = name.find('.') != rtl::AnsiString::npos;
    SplitAtLastChar('.', name, tail);
    // "quiz.QV" gives the node text "quiz" and is accepted, because the extension is compared
    // upper-cased. "readme" has no dot and fails the tree.
    if (!hasDot || rtl::UpperCase(tail) != "QV") return false;
    // kTestNodeMarker in a node's data is what tells a test node from a folder node, both here and
    // when a test is opened.
    ui::TTreeNode* node = TreeView1->Items->AddChildObject(parent, name, kTestNodeMarker);
    node->ImageIndex = kTestPicture;
    node->SelectedIndex = kTestPicture;
  }
  return true;
}

void TForm1::SplitAtLastChar(char c, rtl::AnsiString& text, rtl::AnsiString& tail) {
  const auto at = text.rfind(c);
  if (at == rtl::AnsiString::npos) {
    // With no c in text, all of it, up to 255 characters, goes to tail and text is emptied.
    // "a.b.qv" gives text "a.b" and tail "qv".
    tail = text.substr(0, 255);
    text.clear();
    return;
  }
  tail = text.substr(at + 1, 255);
  text.erase(at);
}

bool TForm1::HasTestNode() const {
  for (int i = 0, n = TreeView1->Items->Count; i < n; ++i)
    if (TreeView1->Items->Item[i]()->Data() == kTestNodeMarker) return true;
  return false;
}

void TForm1::FormActivate() { HideTaskbarButton(); }

// ---- Opening the chosen test

void TForm1::Button1Click() { OpenSelectedTest(); }

void TForm1::TreeView1DblClick() { OpenSelectedTest(); }

void TForm1::NoTestChosen() {
  ui::Application->Dialogs().MessageBox(this, "Внимание! Вы не выбрали тест!"_a, ShellTitle(),
                                        ui::BoxKind::Warning);
}

void TForm1::OpenSelectedTest() {
  ui::TTreeNode* node = TreeView1->Selected;
  if (!node) return NoTestChosen();
  // Selecting a folder node does nothing, with no message.
  if (node->Data() != kTestNodeMarker) return;

  // Any error in the steps below is dropped and reported with the same "no test chosen" box.
  const bool opened = rtl::DropErrors([&] {
    program_.TestName = node->Text;
    const rtl::AnsiString& testName = program_.TestName;
    ui::TTreeNode* folderNode = node->Parent;
    // Only the immediate parent's name goes into the path: Base/<parent>/<name>.qv, or
    // Base/<name>.qv for a top-level test.
    FolderName = folderNode ? folderNode->Text() : rtl::AnsiString();
    rtl::AnsiString folder = rtl::SafeJoin(BaseDir, "Base");
    if (!FolderName.empty()) folder = rtl::SafeJoin(folder, FolderName);
    TestPath = rtl::SafeJoin(folder, testName + ".qv");
    // TestSource must be set before ReadTest, because ReadTest loads the test through it.
    program_.TestSource = std::make_unique<run::TestFileSource>(
        TestPath, rtl::SafeJoin(BaseDir + "/Files", testName));

    ReadTest();
    ReadServerAddress();
    ShowNextWindow();
  });
  if (!opened) NoTestChosen();
}

void TForm1::ReadTest() {
  using namespace formats::testfile;
  formats::TCryptMemIniFile test;
  program_.TestSource->Load(test);

  run::TestFont& font = program_.State.Font;
  // Each read defaults to the current value, so a key the test lacks keeps what an earlier opened
  // test set.
  program_.StartPassword = test.ReadString(kQuestions, kPassTest, program_.StartPassword);
  program_.HtmlMode = test.ReadInteger(kQuestions, kHtml, program_.HtmlMode);
  const rtl::AnsiString fio = test.ReadString(kQuestions, kFio, "");
  const rtl::AnsiString group = test.ReadString(kQuestions, kGroup, "");
  const rtl::AnsiString ins = test.ReadString(kQuestions, kIns, "");
  font.TextFontName = test.ReadString(kQuestions, kFont, font.TextFontName);
  font.TextFontSize = test.ReadInteger(kQuestions, kFontSize, font.TextFontSize);
  font.TextBold = test.ReadBool(kQuestions, kBold, font.TextBold);
  font.TextItalic = test.ReadBool(kQuestions, kItalic, font.TextItalic);
  font.TextUnderline = test.ReadBool(kQuestions, kUnderLine, font.TextUnderline);

  if (!ins.empty()) {
    // The instruction is prepared with the HtmlMode just read, so that read must come first.
    program_.Form12->PrepareInstruction(ins, program_.HtmlMode);
    // The run can start only once the instruction has been read.
    program_.Form2->AllowStart(false);
  }
  program_.Form2->SetFieldCaptions(fio, group);
}

void TForm1::ReadServerAddress() {
  net::TTcpClient& client = program_.State.client;
  rtl::DropErrors([&] {
    rtl::TIniFile file(settings::FileIn(program_.AppDir));
    // Errors are dropped, so an unreadable settings file leaves the client's host and port as they
    // were.
    client.RemoteHost = file.ReadString(settings::kSection, settings::kIp, client.RemoteHost);
    client.RemotePort = file.ReadString(settings::kSection, settings::kPort, client.RemotePort);
  });
}

void TForm1::ShowNextWindow() {
  // With a start password, the password window is asked and this window stays visible. Without
  // one, this window hides and the personal-data window shows.
  if (!program_.StartPassword.empty()) {
    program_.Form9->AskPassword();
    return;
  }
  Hide();
  program_.Form2->Show();
}

// ---- The about box and the settings

void TForm1::Button2Click() { program_.Form5->ShowModal(); }

void TForm1::Button3Click() { program_.Form11->ShowSettings(); }

}  // namespace shell
