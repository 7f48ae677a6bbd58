/*
 * Drives the server's main window. The constructor builds every control and wires each event to a
 * member. The listener's OnLinesWaiting only posts a turn; ApplyWaitingLines later applies up to
 * kLinesPerTurn received lines to the table, on the user-interface thread. Switching on and off
 * goes through ShowOnState or ShowOffState, which keep the lamp, status label, buttons and tray
 * menu caption in step, and oonClick reads that caption back to decide what to do. The port text
 * is loaded from the settings file at create and written at close.
 */
#include "Unit1.h"

#include <vector>

#include "Unit2.h"
#include "formats/live_result_message.h"
#include "net/address.h"
#include "pictures.h"
#include "rtl/convert.h"
#include "rtl/errors.h"
#include "rtl/ini.h"
#include "rtl/process.h"
#include "server_program.h"
#include "server_settings.h"
#include "ui/bitmap.h"
#include "ui/dispatcher.h"

namespace server {

namespace {

// The one running server.
constexpr std::string_view kSingleCopyName = "ZURAZOVOVOVUR";
// The progress and result cells that a question-count line opens, each "-" until it is filled.
constexpr int kOpenResultCells = 5;
// The lines applied in one turn: few enough that clicks and painting come between turns while a
// flood of lines comes in (a line's work does not grow with the table).
constexpr std::size_t kLinesPerTurn = 256;

// Text of the status bar's second panel: for 3 rows it reads the label followed by 3.
rtl::AnsiString TakerCountText(int rows) {
  return "Количество тестирующихся: "_a + rtl::IntToStr(rows);
}

// Maps a message tag to the SubItems index its value overwrites. Forward and back both rewrite the
// question cell, and any tag not listed here lands in the grade cell.
int CellOfTag(char tag) {
  namespace live = formats::live;
  switch (tag) {
    case live::kForwardTag:
    case live::kBackTag:
      return TForm1::kQuestionCell;
    case live::kRightTag:
      return TForm1::kRightCell;
    case live::kWrongTag:
      return TForm1::kWrongCell;
    case live::kPointsTag:
      return TForm1::kPointsCell;
    case live::kPercentTag:
      return TForm1::kPercentCell;
    default:
      return TForm1::kGradeCell;
  }
}

}  // namespace

// self_ points at this window from the start, so that posted turns can later tell whether the
// window still exists.
TForm1::TForm1(ServerProgram& program) : program_(program), self_(std::make_shared<TForm1*>(this)) {
  Caption = "Quivora - Сервер тестирования"_a;
  BorderStyle = ui::bsSingle;
  BorderIcons = ui::biSystemMenu | ui::biMinimize;
  Position = ui::poDesktopCenter;
  SetBounds(0, 0, 680, 320);

  List = Add<ui::TListView>();
  List->SetBounds(8, 8, 664, 250);
  List->GridLines = true;
  struct Column {
    const char* caption;
    int width;
    int minWidth;
  };
  // Each entry gives a caption, a starting width and a minimum width. The order must match the
  // cell constants in Unit1.h: the name column is the row's caption, and the rest are SubItems 0
  // to 6.
  for (const Column& c :
       {Column{"Ф.И.О.", 150, 150}, Column{"Название теста", 111, 111},
        Column{"Вопрос №", 100, 100}, Column{"Верно", 59, 59}, Column{"Неверно", 59, 59},
        Column{"Баллы", 50, 59}, Column{"%", 50, 59}, Column{"Оценка", 55, 55}}) {
    ui::TListColumn* column = List->Columns->Add();
    column->Caption = rtl::FromUtf8(c.caption);
    column->MinWidth = c.minWidth;
    column->Width = c.width;
  }

  Label3 = Add<ui::TLabel>();
  Label3->Caption = "Порт:"_a;
  Label3->Left = 8;
  Label3->Top = 274;
  edtLocalPort = Add<ui::TEdit>();
  edtLocalPort->SetBounds(48, 270, 56, 24);
  // Four characters at most, and edtLocalPortKeyPress lets only digits in; ConnectClick still
  // checks that the text is a usable port.
  edtLocalPort->MaxLength = 4;
  edtLocalPort->Text = rtl::AnsiString(settings::kDefaultPort);
  // Both lamps share one place, and ShowOnState and ShowOffState make exactly one of them visible;
  // at start only the off lamp shows.
  off = Lamp(pictures::kLampOff);
  son = Lamp(pictures::kLampOn);
  son->Visible = false;
  status = Add<ui::TLabel>();
  status->Caption = "Статус - Сервер не включен"_a;
  status->Left = 146;
  status->Top = 274;

  Connect = Add<ui::TButton>();
  Connect->Caption = "Включить"_a;
  Connect->SetBounds(372, 268, 100, 28);
  // Disconnect has the same bounds as Connect, and only one of the two is visible at a time.
  Disconnect = Add<ui::TButton>();
  Disconnect->Caption = "Отключить"_a;
  Disconnect->SetBounds(372, 268, 100, 28);
  Disconnect->Visible = false;
  export_ = Add<ui::TButton>();
  export_->Caption = "Экспорт"_a;
  export_->SetBounds(478, 268, 94, 28);
  about = Add<ui::TButton>();
  about->Caption = "О программе"_a;
  about->SetBounds(578, 268, 94, 28);

  StatusBar = Add<ui::TStatusBar>();
  ui::TStatusPanel* maker = StatusBar->Panels->Add();
  maker->Width = 415;
  maker->Text = "Quivora Server © Разработчики Quivora, 2026"_a;
  // Panel 1 holds the taker count that ApplyResultMessage rewrites.
  StatusBar->Panels->Add()->Text = TakerCountText(0);

  save = Add<ui::TSaveDialog>(this);
  save->Filter = "Txt Files|*.txt|Html Files|*.html"_a;
  save->DefaultExt = "txt";

  ImageList1 = Add<ui::TImageList>();
  // The order of adding fixes picture indices 0 to 3, the values kWindowPicture through
  // kSwitchOnPicture name.
  ImageList1->Add(ui::DecodeImage(pictures::kMenuWindow));  // kWindowPicture
  ImageList1->Add(ui::DecodeImage(pictures::kMenuAbout));   // kAboutPicture
  ImageList1->Add(ui::DecodeImage(pictures::kMenuOff));     // kSwitchOffPicture
  ImageList1->Add(ui::DecodeImage(pictures::kMenuOn));      // kSwitchOnPicture
  Popup = Add<ui::TPopupMenu>();
  Popup->Images = ImageList1;
  auto item = [this](const char* caption, int picture) {
    ui::TMenuItem* made = Popup->Items->Add();
    made->Caption = rtl::FromUtf8(caption);
    made->ImageIndex = picture;
    return made;
  };
  N1 = item("Скрыть/Показать", kWindowPicture);
  N2 = item("-", -1);
  oon = item("Включить", kSwitchOnPicture);
  N3 = item("-", -1);
  N5 = item("О программе", kAboutPicture);
  N6 = item("Выйти", -1);

  tray = Add<TMyTrayIcon>();
  tray->Enabled = true;
  tray->Hint = u"Quivora Server";
  tray->Icon = ui::DecodeImage(pictures::kServer);
  tray->IconVisible = true;
  tray->PopupMenu = Popup;

  // The listener only asks for a turn here; ApplyWaitingLines applies the lines later in a posted
  // call, not inside this callback.
  server.OnLinesWaiting = [this] { PostApplyTurn(); };

  OnCreate = [this] { FormCreate(); };
  OnClose = [this](ui::TCloseAction& action) { FormClose(action); };
  OnDestroy = [this] { FormDestroy(); };
  OnMinimize = [this] { EventsMinimize(); };
  Connect->OnClick = [this] { ConnectClick(); };
  Disconnect->OnClick = [this] { DisconnectClick(); };
  export_->OnClick = [this] { exportClick(); };
  about->OnClick = [this] { aboutClick(); };
  edtLocalPort->OnKeyPress = [this](char& key) { edtLocalPortKeyPress(key); };
  oon->OnClick = [this] { oonClick(); };
  N1->OnClick = [this] { N1Click(); };
  N5->OnClick = [this] { N5Click(); };
  N6->OnClick = [this] { N6Click(); };
}

TForm1::~TForm1() { StopListening(); }

ui::TImage* TForm1::Lamp(std::string_view png) {
  ui::TImage* lamp = Add<ui::TImage>();
  lamp->SetBounds(114, 270, 24, 24);
  lamp->Picture = ui::DecodeImage(png);
  return lamp;
}

// ---- Start-up and closing

void TForm1::FormCreate() {
  LoadSettings();
  // Settings are read first. When the single-instance claim fails, the program ends here with code
  // 0, before any window is shown.
  if (!rtl::ClaimSingleInstance(kSingleCopyName)) return program_.EndAtOnce();
}

void TForm1::LoadSettings() {
  // The current text, the default port, is what ReadString returns when the file or key has no
  // value.
  rtl::DropErrors([&] {
    edtLocalPort->Text = rtl::TIniFile(settings::FileIn(program_.AppDir))
                             .ReadString(settings::kSection, settings::kPort, edtLocalPort->Text());
  });
}

void TForm1::SaveSettings() {
  // Wrapped like LoadSettings, so a failed write does not interrupt closing.
  rtl::DropErrors([&] {
    rtl::TIniFile(settings::FileIn(program_.AppDir))
        .WriteString(settings::kSection, settings::kPort, edtLocalPort->Text());
  });
}

// Saves the port before the listener closes; FormDestroy and the destructor call StopListening
// again afterwards.
void TForm1::FormClose(ui::TCloseAction&) {
  SaveSettings();
  StopListening();
}

void TForm1::FormDestroy() { StopListening(); }

// ---- The listener

void TForm1::ConnectClick() {
  const rtl::AnsiString port = edtLocalPort->Text;
  // An empty field shows a warning and changes nothing: the listener and the switch keep their
  // state.
  if (port.empty()) {
    ui::Application->Dialogs().MessageBox(this, "Внимание! Вы не заполнили поле \"Порт\" !"_a,
                                          ServerBoxCaption(), ui::BoxKind::Warning);
    return;
  }
  // A port that is no number, or none a listener can take (0, above 65535), is reported and
  // leaves the server off rather than listening on a port the shells do not know.
  if (!net::ParsePort(port)) {
    ShowOffState();
    ui::Application->ShowException("\"" + port + "\" - недопустимый номер порта"_a);
    return;
  }
  // The text has passed ParsePort, e.g. "3791". The bind address comes from ServerProcess, and
  // empty text there means every interface.
  server.LocalPort = port;
  server.LocalHost = program_.ListenAddress();
  server.Open();
  // The lamp and buttons follow what Listening reports after Open, not the attempt itself.
  if (server.Listening())
    ShowOnState();
  else
    ShowOffState();
}

void TForm1::DisconnectClick() {
  StopListening();
  ShowOffState();
}

void TForm1::oonClick() {
  // The caption stands for the switch's state. ShowOnState sets "Выключить", so any caption but
  // "Включить" switches off. The constructor starts it at "Включить", so the first click switches
  // on.
  if (oon->Caption() != "Включить"_a)
    DisconnectClick();
  else
    ConnectClick();
}

void TForm1::StopListening() { server.Close(); }

void TForm1::ShowOnState() {
  son->Visible = true;
  off->Visible = false;
  status->Caption = "Статус - Сервер включен"_a;
  Disconnect->Visible = true;
  Connect->Visible = false;
  oon->Caption = "Выключить"_a;
  oon->ImageIndex = kSwitchOffPicture;
}

void TForm1::ShowOffState() {
  son->Visible = false;
  off->Visible = true;
  status->Caption = "Статус - Сервер выключен"_a;
  Connect->Visible = true;
  Disconnect->Visible = false;
  oon->Caption = "Включить"_a;
  oon->ImageIndex = kSwitchOnPicture;
}

void TForm1::edtLocalPortKeyPress(char& key) {
  const auto c = static_cast<unsigned char>(key);
  // Digits and control keys below 32, such as backspace, pass; any other key is dropped by setting
  // it to 0.
  if ((c >= '0' && c <= '9') || c < 32) return;
  key = 0;
}

// ---- Receiving

void TForm1::PostApplyTurn() {
  // The posted call holds only a weak pointer to self_. Once the window is destroyed, lock fails
  // and the turn does nothing.
  ui::Application->Post([self = std::weak_ptr<TForm1*>(self_)] {
    if (std::shared_ptr<TForm1*> form = self.lock()) (*form)->ApplyWaitingLines();
  });
}

void TForm1::ApplyWaitingLines() {
  bool more = false;
  // TakeLines hands over at most kLinesPerTurn lines and sets more when some remain: 600 waiting
  // lines take turns of 256, 256 and 88.
  for (const net::TTcpServer::Line& line : server.TakeLines(kLinesPerTurn, &more))
    ApplyResultMessage(line.text);
  // With none left, the listener posts the next turn for the next line: one turn at a time.
  if (more) PostApplyTurn();
}

// The row added most recently, which the test-name and question-position steps write to.
ui::TListItem* TForm1::LastRow() const { return List->Items->Item[List->Items->Count - 1]; }

void TForm1::ApplyResultMessage(const rtl::AnsiString& line) {
  // The count is taken before this line's new taker is added, so it shows the rows made by earlier
  // lines.
  StatusBar->Panels->Items[1]()->Text = TakerCountText(List->Items->Count);
  const formats::live::ReceivedMessage message = formats::live::ReadReceivedMessage(line);
  // A step that cannot be carried out (no last row, a cell the row does not have yet) ends the
  // line there; the steps before it stay applied.
  rtl::DropErrors([&] {
    // A new taker opens a row with the name as its caption. The test name and question position
    // then fill SubItems 0 and 1 of that newest row.
    if (message.newTaker) List->Items->Add()->Caption = *message.newTaker;
    if (message.testName) LastRow()->SubItems->Add(*message.testName);
    if (message.questionPosition) {
      ui::TListItem* row = LastRow();
      row->SubItems->Add(*message.questionPosition);
      // Five "-" cells fill SubItems 2 to 6, right through grade, so tagged values have cells to
      // overwrite.
      for (int i = 0; i < kOpenResultCells; ++i) row->SubItems->Add("-");
    }
    for (const formats::live::ReceivedMessage::Tagged& tagged : message.tagged) {
      // Tagged values find their row by the taker's name, not by position; a name with no row is
      // skipped.
      ui::TListItem* row = List->Items->FindCaption(tagged.takerName);
      if (row) row->SubItems->Strings[CellOfTag(tagged.tag)] = tagged.value;
    }
  });
}

// ---- Hiding to the notification area

void TForm1::EventsMinimize() {
  // Without a notification area the icon could not bring the window back: it stays on the
  // taskbar, minimised.
  if (!ui::TNotifyIcon::Available()) return;
  // Once hidden, the window comes back only through the tray menu's first item, N1Click.
  Hide();
  TrayHidden = true;
}

void TForm1::N1Click() {
  // TrayHidden decides which way the click goes, whether the window was hidden here or by
  // minimising.
  if (TrayHidden) {
    TrayHidden = false;
    Restore();
  } else {
    TrayHidden = true;
    Hide();
  }
}

// The tray item and the about button show the same about box, the one owned by ServerProgram.
void TForm1::N5Click() { program_.Form2->Show(); }

void TForm1::aboutClick() { program_.Form2->Show(); }

void TForm1::N6Click() { Close(); }

}  // namespace server
