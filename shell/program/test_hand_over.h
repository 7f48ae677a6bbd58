// What opening a test prepares for the windows that follow the test list: the personal-data
// window TForm2 and the instruction window TForm12. Until those windows exist, the program
// holds their prepared state here, kept from one opened test to the next as the windows keep
// theirs; each field moves into the window and control named beside it, and ShowNextWindow
// becomes "show TForm9 over the list, or hide the list and show TForm2".
#pragma once

#include "net/tcp_client.h"
#include "rtl/text.h"
#include "ui/graphics.h"

namespace shell {

struct TestHandOver {
  // ---- TForm2
  rtl::AnsiString TextFontName;
  int TextFontSize = 0;
  bool TextBold = false;
  bool TextItalic = false;
  bool TextUnderline = false;
  rtl::AnsiString pole1Caption = "Ф.И.О"_a;   // pole1->Caption
  rtl::AnsiString pole2Caption = "Группа"_a;  // pole2->Caption
  bool Button1Visible = true;                 // "Начать тестирование"
  bool Button3Visible = false;                // "Инструкция"
  net::TTcpClient client;

  // ---- TForm12
  struct Memo {
    rtl::AnsiString Text;
    rtl::AnsiString FontName;  // empty: the window's own font
    ui::TColor FontColor = ui::clBlack;
    int FontSize = 0;
    ui::TFontStyles FontStyle = 0;
    bool Visible = true;
  };
  Memo Ins;
  bool InsHtmlVisible = false;
  rtl::AnsiString InsHtmlDocument;  // what the hidden Load button wrote into InsHtml

  // ---- The window that opening the test shows next
  enum class NextWindow { None, StartPassword, PersonalData };
  NextWindow Shown = NextWindow::None;

  void ShowNextWindow(bool hasStartPassword) {
    Shown = hasStartPassword ? NextWindow::StartPassword : NextWindow::PersonalData;
  }
};

}  // namespace shell
