// The server's main window: the listener switched on and off, the port and its settings file,
// the live table that the result messages fill, its export, and the hiding to the
// notification area.
#pragma once

#include <cstdint>
#include <memory>

#include "MyTrayIcon.h"
#include "net/tcp_server.h"
#include "rtl/text.h"
#include "ui/comctrls.h"
#include "ui/extctrls.h"
#include "ui/forms.h"
#include "ui/listview.h"
#include "ui/menus.h"
#include "ui/savedialog.h"
#include "ui/statusbar.h"
#include "ui/stdctrls.h"

namespace server {

class ServerProgram;

class TForm1 : public ui::TForm {
 public:
  // Pictures of ImageList1, shown by the menu items.
  static constexpr int kWindowPicture = 0;
  static constexpr int kAboutPicture = 1;
  static constexpr int kSwitchOffPicture = 2;
  static constexpr int kSwitchOnPicture = 3;
  // Cells of a row of List after its caption, the taker's name.
  static constexpr int kTestNameCell = 0;
  static constexpr int kQuestionCell = 1;
  static constexpr int kRightCell = 2;
  static constexpr int kWrongCell = 3;
  static constexpr int kPointsCell = 4;
  static constexpr int kPercentCell = 5;
  static constexpr int kGradeCell = 6;

  explicit TForm1(ServerProgram& program);
  ~TForm1() override;

  ui::TListView* List;
  ui::TLabel* Label3;
  ui::TEdit* edtLocalPort;
  ui::TImage* off;
  ui::TImage* son;
  ui::TLabel* status;
  ui::TButton* Connect;
  ui::TButton* Disconnect;
  ui::TButton* export_;  // "Экспорт"
  ui::TButton* about;
  ui::TStatusBar* StatusBar;
  ui::TSaveDialog* save;
  ui::TImageList* ImageList1;
  ui::TPopupMenu* Popup;
  ui::TMenuItem* N1;
  ui::TMenuItem* N2;
  ui::TMenuItem* oon;
  ui::TMenuItem* N3;
  ui::TMenuItem* N5;
  ui::TMenuItem* N6;
  TMyTrayIcon* tray;
  net::TTcpServer server;

  // The main window is hidden to the notification area.
  bool TrayHidden = false;

  void FormCreate();
  void LoadSettings();
  void SaveSettings();
  void ConnectClick();
  void DisconnectClick();
  void oonClick();
  void edtLocalPortKeyPress(char& key);
  void FormClose(ui::TCloseAction& action);
  void FormDestroy();
  // One received line, on the user-interface thread.
  void ApplyResultMessage(const rtl::AnsiString& line);

  void exportClick();
  void ExportToText(const rtl::AnsiString& fileName);
  void ExportToHtml(const rtl::AnsiString& fileName);

  void EventsMinimize();
  void N1Click();
  void N5Click();
  void aboutClick();
  void N6Click();

 private:
  // Applies the lines the listener has read, a turn short enough to keep the window answering;
  // what is left waits for a turn posted after the events already waiting.
  void ApplyWaitingLines();
  void PostApplyTurn();

  void ShowOnState();
  void ShowOffState();
  void StopListening();
  ui::TListItem* LastRow() const;
  // The question count of a row: its question cell after the first "\".
  static rtl::AnsiString QuestionCountOf(const ui::TListItem& row);
  ui::TImage* Lamp(std::string_view png);

  ServerProgram& program_;
  // Shared with the posted turns, which outlive the window when it is destroyed with lines
  // still waiting; followed on the user-interface thread only.
  std::shared_ptr<TForm1*> self_;
};

}  // namespace server
