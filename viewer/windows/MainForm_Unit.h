// The viewer's main window: the tool bar and the menu of its operations, the list of the
// results of a folder's protocol files, and the record count below it.
#pragma once

#include <memory>

#include "protocols/protocol_folder.h"
#include "rtl/text.h"
#include "ui/comctrls.h"
#include "ui/forms.h"
#include "ui/listview.h"
#include "ui/menus.h"
#include "ui/statusbar.h"
#include "ui/toolbar.h"

namespace viewer {

class ViewerProgram;

class TMainForm : public ui::TForm {
 public:
  // Pictures of ImageList1, shown by the tool buttons and the menu items.
  static constexpr int kFolderPicture = 0;
  static constexpr int kFindPicture = 1;
  static constexpr int kAboutPicture = 2;
  static constexpr int kProtocolPicture = 3;
  static constexpr int kHomePagePicture = 4;
  static constexpr int kEmailPicture = 5;
  static constexpr int kAboutItemPicture = 6;
  static constexpr int kCompletePicture = 7;

  explicit TMainForm(ViewerProgram& program);

  ui::TImageList* ImageList1;
  ui::TMainMenu* MainMenu1;
  ui::TMenuItem* operations_menu;  // "Операции"
  ui::TMenuItem* dir_item;
  ui::TMenuItem* N2;
  ui::TMenuItem* log_item;
  ui::TMenuItem* find_item;
  ui::TMenuItem* N5;
  ui::TMenuItem* close_item;
  ui::TMenuItem* help_menu;  // "?"
  ui::TMenuItem* web_item;
  ui::TMenuItem* email_item;
  ui::TMenuItem* about_item;
  ui::TToolBar* InsPanel;
  ui::TToolButton* dir_btn;
  ui::TToolButton* edit_btn;
  ui::TToolButton* find_btn;
  ui::TToolButton* log_btn;
  ui::TToolButton* about_btn;
  ui::TListView* Logs_List;
  ui::TStatusBar* st_bar;

  // The folder whose protocols are listed, ending in "/".
  rtl::AnsiString ResultsFolder;

  void FormCreate();
  // The chosen folder with one trailing "/", empty when the user cancels.
  rtl::AnsiString BrowseForResultsFolder(const rtl::AnsiString& prompt);
  void dir_btnClick();
  void LoadResultsFolder(const rtl::AnsiString& folder);
  void log_btnClick();
  void edit_btnClick();
  void find_btnClick();
  void about_btnClick();
  void web_itemClick();
  void email_itemClick();
  void close_itemClick();
  void Logs_ListKeyDown(int& key, ui::TShiftState shift);

  // What the other windows ask of the list.
  // Shows the protocol of a row in the protocol view; nothing when its file cannot be read.
  void ShowProtocolOf(const ResultRow& row);
  // Completes the selected row's name with added: its protocol file first, then the row.
  Completion CompleteSelectedName(const rtl::AnsiString& added);

 private:
  void ShowRecordCount(int passedOver);

  ViewerProgram& program_;
  // Counts the folder loads begun; a load that sees a newer one begun stops.
  int loads_ = 0;
  // Gone with the window, so that work posted for it finds out.
  std::shared_ptr<int> alive_ = std::make_shared<int>();
};

}  // namespace viewer
