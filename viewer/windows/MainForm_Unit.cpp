/*
 * Builds the main window: one image list feeding both the menu and the tool bar, menu items and
 * tool buttons that share handlers, a one-panel status bar and the results list. Once the window
 * exists, a posted task loads the program's folder, and the folder button loads another.
 * LoadResultsFolder clears the list and reads the folder with a progress callback that updates the
 * status and pumps messages. It fills the list only if no newer load or program end came in
 * meanwhile. Row actions work on the selected row and do nothing on an empty list.
 */
#include "MainForm_Unit.h"

#include <chrono>

#include "AboutForm_Unit.h"
#include "AddForm_Unit.h"
#include "FindForm_Unit.h"
#include "LogForm_Unit.h"
#include "pictures.h"
#include "result_list.h"
#include "rtl/convert.h"
#include "rtl/errors.h"
#include "rtl/process.h"
#include "ui/bitmap.h"
#include "viewer_program.h"

namespace viewer {

namespace {

// How long a folder load reads before it lets the window handle what waits: often enough to
// stay responsive, seldom enough to cost little.
constexpr std::chrono::milliseconds kLoadBreath{50};

// Thrown out of a folder load that a newer load or the program's end has overtaken.
struct LoadOvertaken {};

}  // namespace

TMainForm::TMainForm(ViewerProgram& program) : program_(program) {
  Caption = "Scorvane - Просмотр результатов тестирования"_a;
  Position = ui::poScreenCenter;
  Constraints->MinWidth = 837;
  Constraints->MinHeight = 455;
  SetBounds(0, 0, 900, 520);

  ImageList1 = Add<ui::TImageList>();
  // The pictures go in the order of the k…Picture constants, 0 to 7; reordering them here changes
  // which picture every item and button shows.
  for (std::string_view png :
       {pictures::kFolder, pictures::kFind, pictures::kAbout, pictures::kProtocol,
        pictures::kHomePage, pictures::kEmail, pictures::kAboutItem, pictures::kComplete})
    ImageList1->Add(ui::DecodeImage(png));

  MainMenu1 = Add<ui::TMainMenu>();
  MainMenu1->Images = ImageList1;
  auto item = [](ui::TMenuItem* menu, const char* caption, int picture, const char* keys) {
    ui::TMenuItem* made = menu->Add();
    made->Caption = rtl::FromUtf8(caption);
    made->ImageIndex = picture;
    made->ShortCut = keys;
    return made;
  };
  operations_menu = item(MainMenu1->Items, "Операции", -1, "");
  dir_item = item(operations_menu, "Открыть папку с результатами", kFolderPicture, "Ctrl+O");
  N2 = item(operations_menu, "Добавить данные к ФИО", kCompletePicture, "Ctrl+D");
  log_item = item(operations_menu, "Просмотр протокола тестирования", kProtocolPicture, "Ctrl+L");
  find_item = item(operations_menu, "Поиск", kFindPicture, "Ctrl+F");
  N5 = item(operations_menu, "-", -1, "");
  close_item = item(operations_menu, "Выход", -1, "");
  help_menu = item(MainMenu1->Items, "?", -1, "");
  web_item = item(help_menu, "Домашняя страница", kHomePagePicture, "");
  email_item = item(help_menu, "Написать письмо", kEmailPicture, "");
  about_item = item(help_menu, "О программе", kAboutItemPicture, "");

  InsPanel = Add<ui::TToolBar>();
  InsPanel->Flat = true;
  InsPanel->Images = ImageList1;
  InsPanel->ButtonWidth = 32;
  InsPanel->ButtonHeight = 30;
  auto button = [this](const char* hint, int picture) {
    ui::TToolButton* made = InsPanel->Add<ui::TToolButton>();
    made->Hint = rtl::FromUtf8(hint);
    made->ShowHint = true;
    made->Cursor = ui::crHandPoint;
    made->ImageIndex = picture;
    return made;
  };
  dir_btn = button("Открыть папку с результатами", kFolderPicture);
  edit_btn = button("Добавить данные к ФИО", kCompletePicture);
  find_btn = button("Поиск", kFindPicture);
  log_btn = button("Просмотр протокола тестирования", kProtocolPicture);
  about_btn = button("О программе", kAboutPicture);

  st_bar = Add<ui::TStatusBar>();
  // One panel only: the record count and the load progress both write to Items[0].
  st_bar->Panels->Add();
  Logs_List = Add<ui::TListView>();
  Logs_List->Align = ui::alClient;
  PrepareResultList(*Logs_List, kMainNameColumnWidth);
  ShowRecordCount(0);

  OnCreate = [this] { FormCreate(); };
  dir_btn->OnClick = [this] { dir_btnClick(); };
  edit_btn->OnClick = [this] { edit_btnClick(); };
  find_btn->OnClick = [this] { find_btnClick(); };
  log_btn->OnClick = [this] { log_btnClick(); };
  about_btn->OnClick = [this] { about_btnClick(); };
  dir_item->OnClick = [this] { dir_btnClick(); };
  N2->OnClick = [this] { edit_btnClick(); };
  log_item->OnClick = [this] { log_btnClick(); };
  find_item->OnClick = [this] { find_btnClick(); };
  close_item->OnClick = [this] { close_itemClick(); };
  web_item->OnClick = [this] { web_itemClick(); };
  email_item->OnClick = [this] { email_itemClick(); };
  about_item->OnClick = [this] { about_btnClick(); };
  // Double-click and Enter both open the selected row's protocol.
  Logs_List->OnDblClick = [this] { log_btnClick(); };
  Logs_List->OnKeyDown = [this](int& key, ui::TShiftState shift) { Logs_ListKeyDown(key, shift); };
}

// The program folder's protocols are listed once the window shows, so that a large folder
// shows its progress and the window answers while it loads.
void TMainForm::FormCreate() {
  // Post defers the load until the message loop runs; the weak pointer to alive_ expires if the
  // window is destroyed first, so the task never touches a dead this.
  program_.Application.Post([this, alive = std::weak_ptr<int>(alive_)] {
    if (alive.expired()) return;
    rtl::DropErrors([&] {
      // AppDir has no trailing separator, so one "/" is added to keep ResultsFolder's rule.
      ResultsFolder = program_.AppDir + "/";
      LoadResultsFolder(ResultsFolder);
    });
  });
}

// ---- The folder

rtl::AnsiString TMainForm::BrowseForResultsFolder(const rtl::AnsiString& prompt) {
  // A cancelled picker yields an empty string, which dir_btnClick takes as keep the current
  // folder.
  return program_.Application.Dialogs().PickFolder(this, prompt).value_or(rtl::AnsiString());
}

void TMainForm::dir_btnClick() {
  rtl::DropErrors([&] {
    const rtl::AnsiString folder = BrowseForResultsFolder(
        "Выберите папку с результатами тестирования контролирующего теста в формате *.QVL"_a);
    if (folder.empty()) return;
    ResultsFolder = folder;
    LoadResultsFolder(ResultsFolder);
  });
}

void TMainForm::LoadResultsFolder(const rtl::AnsiString& folder) {
  // Each load takes a new number. ProcessMessages in the callback can run the folder button and
  // start another load inside this one, which is caught by comparing loads_ with this number.
  const int load = ++loads_;
  Logs_List->Items->Clear();
  ShowRecordCount(0);
  FolderRows read;
  try {
    auto breathed = std::chrono::steady_clock::now();
    read = ReadResultsFolder(folder, [&](int done, int total) {
      const auto now = std::chrono::steady_clock::now();
      // Progress is shown and messages handled at most once per kLoadBreath; with a callback every
      // 10 ms, roughly every fifth call gets past here.
      if (now - breathed < kLoadBreath) return;
      st_bar->Panels->Items[0]()->Text =
          "Чтение файлов: "_a + rtl::IntToStr(done) + " из "_a + rtl::IntToStr(total);
      program_.Application.ProcessMessages();
      // The throw unwinds out of ReadResultsFolder, leaving the list to the newer load, or empty
      // if the program is ending.
      if (loads_ != load || program_.Application.Terminated()) throw LoadOvertaken{};
      // The clock restarts after the messages were handled, so time spent in them does not count
      // toward the next breath.
      breathed = std::chrono::steady_clock::now();
    });
  } catch (const LoadOvertaken&) {
    return;
  }
  // Rows are added inside one update, so the list redraws once rather than per row.
  Logs_List->Items->BeginUpdate();
  for (const ResultRow& row : read.rows) AddResultRow(*Logs_List, row);
  Logs_List->Items->EndUpdate();
  // Selecting the first row gives Enter, the protocol button and the search a target straight
  // away.
  if (Logs_List->Items->Count > 0) Logs_List->Selected = Logs_List->Items->Item[0];
  ShowRecordCount(read.passedOver);
}

void TMainForm::ShowRecordCount(int passedOver) {
  rtl::AnsiString text = "Записей: "_a + rtl::IntToStr(Logs_List->Items->Count);
  if (passedOver > 0) text += "; не прочитано файлов: "_a + rtl::IntToStr(passedOver);
  st_bar->Panels->Items[0]()->Text = text;
}

// ---- Rows

void TMainForm::ShowProtocolOf(const ResultRow& row) {
  // No file found for the row gives an empty optional, and nothing opens.
  if (const std::optional<rtl::DiskPath> path = FindProtocolFile(ResultsFolder, row))
    program_.LogForm->ShowProtocol(*path);
}

void TMainForm::log_btnClick() {
  if (Logs_List->Items->Count == 0) return;
  if (const ui::TListItem* selected = Logs_List->Selected) ShowProtocolOf(ResultRowOf(*selected));
}

void TMainForm::Logs_ListKeyDown(int& key, ui::TShiftState) {
  if (key == ui::VK_RETURN) log_btnClick();
}

void TMainForm::edit_btnClick() {
  if (Logs_List->Items->Count == 0) return;
  if (const ui::TListItem* selected = Logs_List->Selected)
    program_.AddForm->ShowFor(selected->Caption);
}

Completion TMainForm::CompleteSelectedName(const rtl::AnsiString& added) {
  ui::TListItem* selected = Logs_List->Selected;
  // No selection is reported as Unreadable, the same as a file that cannot be read.
  if (!selected) return Completion::Unreadable;
  const Completion done = CompleteTakerName(ResultsFolder, ResultRowOf(*selected), added);
  // The caption changes only once the file was completed, so the list never shows a name the file
  // lacks.
  if (done == Completion::Done) selected->Caption = selected->Caption() + added;
  return done;
}

void TMainForm::find_btnClick() {
  // The search opens only when there are rows to search.
  if (Logs_List->Items->Count > 0) program_.FindForm->ShowSearch();
}

// ---- The rest of the menu

void TMainForm::about_btnClick() { program_.AboutForm->ShowModal(); }

// The home page and e-mail items reuse the about box's label handlers.
void TMainForm::web_itemClick() { program_.AboutForm->Label6Click(); }

void TMainForm::email_itemClick() { program_.AboutForm->Label9Click(); }

void TMainForm::close_itemClick() { Close(); }

}  // namespace viewer
