/*
 * Builds the testing window, which shows one question at a time and takes its answer. The window
 * has a top line, a question panel with a memo or browser and an optional media group, a bottom
 * bar with its buttons and countdown labels, and a hidden comment box. The answer area below holds
 * one panel per answer kind, all created hidden, so that the shown question can choose its own
 * panel. The start of the run calls its setup methods in order: ApplyTestFont, ApplyStartSettings,
 * ShowFirstQuestion, StartCountdowns, LayOutBottomBar, ShowForRun. Two timers count down the test
 * time and the question time held in the shared run state.
 */
#include "windows/Unit3.h"

#include "formats/test_file_model.h"
#include "program/shell_program.h"
#include "rtl/convert.h"
#include "ui/application.h"
#include "ui/gallery.h"
#include "windows/Unit6.h"
#include "windows/test_font.h"

namespace shell {

namespace {

// kMargin is the inner gap, kGroupTop the offset below a group box's caption, and kBarGap the
// space between bar buttons.
constexpr int kMargin = 8;
constexpr int kGroupTop = 18;  // below a group box's caption
constexpr int kBarGap = 3;

// Places child inside a group box below its caption, following the group when it resizes.
template <class T>
T* FillGroup(ui::TGroupBox* group, int rightGap = 0, int bottomGap = 0) {
  T* child = group->Add<T>();
  // In a 300×150 group with no gaps, the child sits at (8, 18) and is 284×124. The four anchors
  // then keep those margins as the group resizes.
  child->SetBounds(kMargin, kGroupTop, group->Width - 2 * kMargin - rightGap,
                   group->Height - kGroupTop - kMargin - bottomGap);
  child->Anchors = ui::akLeft | ui::akTop | ui::akRight | ui::akBottom;
  return child;
}

ui::TPanel* PlainPanel(ui::TControl* parent, ui::TAlign align, int height = 0) {
  auto* panel = parent->Add<ui::TPanel>();
  panel->BevelOuter = ui::bvNone;
  // A height of 0 leaves the panel's height alone, which suits the client-aligned panels.
  if (height > 0) panel->Height = height;
  panel->Align = align;
  return panel;
}

// Made at the window's smallest width. The fonts that stand in for Tahoma here are wider: a
// caption that would run past its group takes a smaller size, so that it is read whole.
ui::TGroupBox* AnswerGroup(ui::TControl* area, const rtl::AnsiString& caption) {
  auto* group = area->Add<ui::TGroupBox>();
  group->Caption = caption;
  group->Align = ui::alClient;
  // The size steps down one point at a time and stops at 6 even if the caption still does not fit.
  while (!group->CaptionFits() && group->Font->Size() > 6)
    group->Font->Size = group->Font->Size() - 1;
  // Every answer group is created hidden, with all of them filling the same area.
  group->Hide();
  return group;
}

ui::TButton* BarButton(ui::TPanel* bar, const rtl::AnsiString& caption) {
  auto* button = bar->Add<ui::TButton>();
  button->Caption = caption;
  // Left is 0 for now. LayOutBottomBar places the bar buttons once Back's visibility is known.
  button->SetBounds(0, 9, 89, 29);
  button->Anchors = ui::akTop | ui::akRight;
  return button;
}

}  // namespace

rtl::AnsiString TForm3::QuestionTimeCaption() { return "Время на вопрос     ="_a; }

// run_ refers to the program's State, so this window shares the run state with the other windows.
TForm3::TForm3(ShellProgram& program) : program_(program), run_(program.State) {
  SetBounds(0, 0, 650, 523);
  Constraints->MinWidth = 650;
  Constraints->MinHeight = 523;
  BorderWidth = 5;
  Position = ui::poScreenCenter;
  ShowHint = true;

  TopPanel = PlainPanel(this, ui::alTop, 25);
  LNumber = TopPanel->Add<ui::TLabel>();
  LNumber->SetBounds(kMargin, 5, 200, 16);
  LNumber->Font->Style = ui::fsBold;

  QuestionPanel = PlainPanel(this, ui::alTop, 190);
  ImagePanel = QuestionPanel->Add<ui::TGroupBox>();
  ImagePanel->Caption = "МедиаФайл"_a;
  ImagePanel->Width = 223;
  ImagePanel->Align = ui::alRight;
  ImagePanel->Hide();
  BuildMediaArea();
  QuestionGroup = QuestionPanel->Add<ui::TGroupBox>();
  QuestionGroup->Caption = "Вопрос:"_a;
  QuestionGroup->Constraints->MinWidth = 404;
  QuestionGroup->Constraints->MinHeight = 188;
  QuestionGroup->Align = ui::alClient;
  vopros = FillGroup<ui::TMemo>(QuestionGroup);
  vopros->ReadOnly = true;
  vopros->ScrollBars = ui::ssVertical;
  // The browser takes the memo's exact bounds. ApplyStartSettings shows one or the other.
  VoprosHTML = FillGroup<ui::TWebBrowser>(QuestionGroup);
  VoprosHTML->Hide();

  BottomBar = PlainPanel(this, ui::alBottom, 47);
  Label3 = BottomBar->Add<ui::TLabel>();
  Label3->Caption = "Время до окончания ="_a;
  Label3->SetBounds(kMargin, 16, 0, 16);
  Label3->Font->Color = ui::clRed;
  Label3->Font->Style = ui::fsBold;
  Label3->Hide();
  ttt = BottomBar->Add<ui::TLabel>();
  ttt->SetBounds(170, 16, 0, 16);
  ttt->Font->Color = ui::clRed;
  ttt->Font->Style = ui::fsBold;
  ttt->Hide();
  ExitButton = BarButton(BottomBar, "Выход"_a);
  Back = BarButton(BottomBar, "<-Назад"_a);
  Back->Hide();
  Next = BarButton(BottomBar, "Далее->"_a);
  Load = BottomBar->Add<ui::TButton>();
  Load->Hide();

  CommentGroup = Add<ui::TGroupBox>();
  CommentGroup->Caption = "Оставьте свой комментарий к тесту"_a;
  CommentGroup->Height = 49;
  CommentGroup->Align = ui::alBottom;
  Comment = CommentGroup->Add<ui::TEdit>();
  Comment->SetBounds(kMargin, kGroupTop, CommentGroup->Width - 2 * kMargin, 21);
  Comment->Anchors = ui::akLeft | ui::akTop | ui::akRight;
  CommentGroup->Hide();

  // Added after the top and bottom panels, so the answer area takes whatever space they leave.
  AnswerArea = PlainPanel(this, ui::alClient);

  vybor = AnswerGroup(AnswerArea, "Варианты ответов:"_a);
  Varianty = FillGroup<ui::TCheckListBox>(vybor);

  keyboard = AnswerGroup(AnswerArea, "Введите ответ вручную с клавиатуры:"_a);
  otvet = keyboard->Add<ui::TEdit>();
  otvet->SetBounds(kMargin, kGroupTop + 4, keyboard->Width - 2 * kMargin, 21);
  otvet->Anchors = ui::akLeft | ui::akTop | ui::akRight;

  posl = PlainPanel(AnswerArea, ui::alClient);
  posl->Hide();
  constexpr int kMoveButtons = 40;
  PoslGroup = posl->Add<ui::TGroupBox>();
  PoslGroup->Caption = "Варианты ответов:"_a;
  // The group leaves a 40-pixel strip on the right for the up and down buttons.
  PoslGroup->SetBounds(0, 0, posl->Width - kMoveButtons, posl->Height);
  PoslGroup->Anchors = ui::akLeft | ui::akTop | ui::akRight | ui::akBottom;
  list = FillGroup<ui::TListBox>(PoslGroup);
  up = posl->Add<ui::TButton>();
  up->Caption = "^";
  up->SetBounds(posl->Width - kMoveButtons + 6, kGroupTop, 30, 30);
  up->Anchors = ui::akTop | ui::akRight;
  down = posl->Add<ui::TButton>();
  down->Caption = "v";
  down->SetBounds(posl->Width - kMoveButtons + 6, kGroupTop + 36, 30, 30);
  down->Anchors = ui::akTop | ui::akRight;

  soot = AnswerGroup(AnswerArea,
                     "Варианты ответов: (Двойной клик для открытия окна установки соответствия)"_a);
  vlist = FillGroup<ui::TListBox>(soot);

  opr = PlainPanel(AnswerArea, ui::alClient);
  opr->Hide();
  constexpr int kPhraseStrip = 52;
  OprGroup = opr->Add<ui::TGroupBox>();
  OprGroup->Caption = "Список слов:"_a;
  // The word list ends 52 pixels above the panel's bottom. The prompt and the phrase edit sit in
  // that strip, anchored to the bottom.
  OprGroup->SetBounds(0, 0, opr->Width, opr->Height - kPhraseStrip);
  OprGroup->Anchors = ui::akLeft | ui::akTop | ui::akRight | ui::akBottom;
  OprList = FillGroup<ui::TListBox>(OprGroup);
  OprLabel = opr->Add<ui::TLabel>();
  OprLabel->Caption = "Завершите фразу, используя предложенные слова"_a;
  OprLabel->SetBounds(kMargin, opr->Height - kPhraseStrip + 4, 0, 16);
  OprLabel->Anchors = ui::akLeft | ui::akBottom;
  TextEnd = opr->Add<ui::TEdit>();
  TextEnd->SetBounds(kMargin, opr->Height - kPhraseStrip + 24, opr->Width - 2 * kMargin, 21);
  TextEnd->Anchors = ui::akLeft | ui::akRight | ui::akBottom;

  GalleryPanel =
      AnswerGroup(AnswerArea,
                  "Галерея изображений: (Для множественного выбора зажмите клавишу Ctrl, "
                  "а затем выберите изображения)"_a);
  Gallery = FillGroup<ui::TImageEnMView>(GalleryPanel);
  Gallery->Hint = "Двойной клик по изображению - просмотр в оригинальном размере"_a;
  Gallery->HorizBorder = 10;
  Gallery->VertBorder = 10;
  Gallery->SelectionWidth = 3;
  Gallery->SelectionColor = ui::clRed;
  Gallery->ThumbnailsBorderColor = ui::clBlack;
  Gallery->MultiSelect = true;

  OblastPanel =
      AnswerGroup(AnswerArea, "Двойной клик по изображению - выбор элемента на изображении"_a);
  Img = FillGroup<ui::TImage>(OblastPanel);
  Img->Proportional = true;

  MTestPanel = AnswerGroup(AnswerArea, "Варианты ответов:"_a);
  MV = FillGroup<ui::TCheckListBox>(MTestPanel);

  Timer = Add<ui::TTimer>();
  Timerv = Add<ui::TTimer>();
  Timer->OnTimer = [this] { TimerTimer(); };
  Timerv->OnTimer = [this] { TimervTimer(); };

  OnCreate = [this] { FormCreate(); };
  OnClose = [this](ui::TCloseAction& action) { FormClose(action); };
  OnActivate = [this] { FormActivate(); };
  Back->OnClick = [this] { BackClick(); };
  Load->OnClick = [this] { LoadClick(); };
  ExitButton->OnClick = [this] { ExitButtonClick(); };
}

std::vector<ui::TControl*> TForm3::TestFontControls() const {
  // These are the controls that take the test's font. The question browser and the gallery are not
  // among them.
  return {vopros, MV, list, Comment, otvet, OprList, TextEnd, vlist, Varianty};
}

std::vector<ui::TControl*> TForm3::AnswerPanels() const {
  return {vybor, keyboard, posl, soot, opr, GalleryPanel, OblastPanel, MTestPanel};
}

void TForm3::ApplyTestFont(const run::TestFont& font, ui::TColor color) {
  ApplyTestFontTo(TestFontControls(), font, color);
}

void TForm3::ApplyStartSettings(int htmlMode) {
  // Back is only ever shown here, never hidden, so its visibility persists from a previous run.
  if (run_.Nazad == formats::testfile::kYes) Back->Show();
  if (htmlMode == 1) {
    vopros->Hide();
    VoprosHTML->Show();
  }
}

void TForm3::StartCountdowns(const formats::TCryptMemIniFile& test) {
  namespace key = formats::testfile;
  // The whole test is timed only when GeneralTime is kDa and Time is a positive number. Time "20"
  // gives 1200 seconds.
  if (run_.GeneralTime == key::kDa && !run_.Time.empty() && rtl::StrToInt(run_.Time) > 0) {
    // The product is computed in 64 bits, so a large minute count does not overflow int.
    run_.TestSecondsLeft = std::int64_t{rtl::StrToInt(run_.Time)} * 60;
    ShowCountdown(run_.TestSecondsLeft);
    Timer->Enabled = true;
  }
  if (run_.GeneralTime == key::kNet) {
    // The first question's own time, else the test's; without a limit here no question of the
    // run is timed.
    const rtl::AnsiString time = test.ReadString(run_.voprosy[0], key::kTime, run_.Time);
    if (!time.empty() && rtl::StrToInt(time) > 0) {
      run_.QuestionSecondsLeft = rtl::StrToInt(time);
      ShowCountdown(run_.QuestionSecondsLeft);
      // The label's caption changes to the question-time caption only when a question limit
      // applies.
      Label3->Caption = QuestionTimeCaption();
      Timerv->Enabled = true;
      run_.QuestionTimerOn = true;
    }
  }
}

void TForm3::ShowCountdown(std::int64_t seconds) {
  ttt->Caption = rtl::CountdownText(seconds);
  ttt->Show();
  Label3->Show();
}

void TForm3::LayOutBottomBar() {
  // With a bar 600 wide and 89-pixel buttons, Next sits at 508 and Back at 416. Exit goes to 324
  // when Back is visible and to 416 when it is not.
  Next->Left = BottomBar->Width - Next->Width - kBarGap;
  Back->Left = Next->Left - kBarGap - Back->Width;
  const int rightOfExit = Back->Visible() ? Back->Left : Next->Left;
  ExitButton->Left = rightOfExit - kBarGap - ExitButton->Width;
}

void TForm3::ShowForRun(const rtl::AnsiString& testName) {
  Caption = "Quivora - ["_a + testName + "]";
  Varianty->ItemIndex = 0;
  Show();
  FocusAnswer();
}

void TForm3::FormCreate() {
  // FormCreate zeroes the index and the run totals in the shared run state.
  run_.CurIndex = 0;
  run_.RightTotal = 0;
  run_.WrongTotal = 0;
  run_.PointsTotal = 0;
}

// Every close request is refused, so the window is left through ConfirmExit.
void TForm3::FormClose(ui::TCloseAction& action) { action = ui::caNone; }

void TForm3::FormActivate() { HideTaskbarButton(); }

void TForm3::ExitButtonClick() { ConfirmExit(*this); }

void TForm3::ConfirmExit(const ui::TForm& owner) {
  const ui::BoxAnswer answer = ui::Application->Dialogs().MessageBox(
      &owner, "Вы действительно хотите выйти из программы ?"_a, ShellTitle(),
      ui::BoxKind::Question);
  if (answer != ui::BoxAnswer::Yes) return;
  // With no exit password the program ends at once. Otherwise the password dialog opens, its field
  // cleared first.
  if (run_.ExitPassword.empty()) {
    program_.EndAtOnce();
    return;
  }
  TForm6& dialog = *program_.Form6;
  dialog.pass->Text = ""_a;
  dialog.ShowModal();
}

}  // namespace shell
