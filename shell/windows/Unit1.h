// The test list, the shell's main window: the start-up checks, the tree of the tests under
// "Base" and the opening of the chosen test.
#pragma once

#include <cstdint>

#include "rtl/text.h"
#include "ui/comctrls.h"
#include "ui/extctrls.h"
#include "ui/forms.h"
#include "ui/stdctrls.h"

namespace shell {

class ShellProgram;

class TForm1 : public ui::TForm {
 public:
  // The data of a test node; folder nodes carry none.
  static constexpr std::intptr_t kTestNodeMarker = 359;
  // Pictures of ImageList1.
  static constexpr int kFolderPicture = 0;
  static constexpr int kTestPicture = 1;

  explicit TForm1(ShellProgram& program);

  ui::TPanel* Panel1;
  ui::TLabel* Label1;
  ui::TLabel* Label2;
  ui::TGroupBox* GroupBox1;
  ui::TImageList* ImageList1;
  ui::TTreeView* TreeView1;
  ui::TButton* Button2;  // "О программе"
  ui::TButton* Button3;  // "Настройки"
  ui::TButton* Button1;  // "Далее->"

  // The folder that holds "Base" and "Files", fixed at start.
  rtl::AnsiString BaseDir;
  // The chosen test's folder node's text (empty directly in "Base") and the path of its file;
  // its name is the program's TestName, its node's text.
  rtl::AnsiString FolderName;
  rtl::AnsiString TestPath;

  void FormCreate();
  void FormActivate();
  void Button1Click();
  void TreeView1DblClick();
  void Button2Click();
  void Button3Click();

  // Lists folder into the tree: every folder becomes the first top-level node and is listed in
  // turn, every ".qv" file the last child of parent (or the last top-level node). False when
  // the folder cannot be listed or holds any other file, which ends the program.
  bool FillTestTree(const rtl::AnsiString& folder, ui::TTreeNode* parent);
  // tail := the text after the last c (at most 255 characters) and text := the part before it;
  // without c, tail := the whole text and text := "".
  static void SplitAtLastChar(char c, rtl::AnsiString& text, rtl::AnsiString& tail);

 private:
  void NoTestFound();
  void NoTestChosen();
  bool HasTestNode() const;
  void OpenSelectedTest();
  void ReadTest();
  void ReadServerAddress();
  // The start password over the list, or the personal data in the list's place.
  void ShowNextWindow();

  ShellProgram& program_;
};

}  // namespace shell
