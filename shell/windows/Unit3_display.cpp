// Putting one question on the screen: the counter, the text, the per-question countdown, the
// right-answer lists and the answer panel of the question's type.
#include <utility>

#include "windows/Unit3.h"

#include "formats/live_result_message.h"
#include "formats/test_file_model.h"
#include "images/skin_image.h"
#include "program/shell_program.h"
#include "rtl/clock.h"
#include "rtl/convert.h"
#include "rtl/errors.h"
#include "rtl/files.h"
#include "run/live_result_sender.h"
#include "ui/application.h"
#include "windows/Unit2.h"

namespace shell {

namespace key = formats::testfile;
using formats::TCryptMemIniFile;
using formats::testfile::AnswerType;
using rtl::AnsiString;

namespace {

// More options than a panel can list would hold the window for as long as the number in the
// file says, whatever the file's size.
constexpr int kMostOptions = 10000;

void FillDigitRuns(rtl::TStringList& lines, const AnsiString& text) {
  lines.Clear();
  for (AnsiString& run : rtl::DigitRuns(text)) lines.Add(std::move(run));
}

void FillAmpersandList(rtl::TStrings& lines, const AnsiString& text) {
  lines.Clear();
  for (const AnsiString& piece : rtl::Split(text, '&')) lines.Add(piece);
}

// N exchanges of two items drawn independently; a list of one item stays as it is.
void ShuffleItems(ui::TStrings& items) {
  rtl::DropErrors([&] {
    rtl::Randomize();
    const int n = items.Count();
    for (int i = 0; i < n; ++i) {
      const int a = rtl::Random(n);
      const int b = rtl::Random(n);
      items.Exchange(a, b);
    }
  });
}

}  // namespace

ui::TBitmap TForm3::MediaPicture(const std::optional<run::MediaItem>& item) {
  if (!item) return {};
  return images::TMySkinGDIPlusImage::CreateFromFile(item->File).GetHBitmap();
}

void TForm3::ShowOnlyPanel(ui::TControl* panel) {
  for (ui::TControl* each : AnswerPanels())
    if (each != panel) each->Hide();
  panel->Show();
}

void TForm3::ShuffleOrderItems() { ShuffleItems(*list->Items); }
void TForm3::ShuffleWords() { ShuffleItems(*OprList->Items); }

void TForm3::ShowQuestion(bool restoreScales) {
  rtl::DropErrors([&] {
    // Counter and clearing come first, so that a test that cannot be read leaves no question
    // of another number on the screen.
    ShowCounter();
    ClearShownQuestion();
    TCryptMemIniFile test;
    program_.TestSource->Load(test);
    FillQuestion(test, restoreScales);
  });
  ShowQuestionMedia();
}

void TForm3::ShowFirstQuestion(const TCryptMemIniFile& test) {
  ShowCounter();
  ClearShownQuestion();
  FillQuestion(test, false, true);
}

void TForm3::FillQuestion(const TCryptMemIniFile& test, bool restoreScales, bool runStart) {
  const AnsiString section = run_.voprosy[run_.CurIndex];
  ReadCarriedKeys(test, section);
  ShowQuestionText(test, section);
  const QuestionKeys keys = ReadQuestionKeys(test, section);
  if (run_.QuestionTimerOn) StartQuestionCountdown(test, section);
  FillDigitRuns(run_.trueans, keys.trueOtvet);
  FillDigitRuns(run_.TrueImgOtvets, keys.imgOtvet);

  if (runStart && run_.TypeTest == key::kLiveTest)
    run::SendLiveResultMessage(run_.client,
                               formats::live::QuestionCountMessage(run_.voprosy.Count()));

  FillAnswerPanel(test, section, restoreScales, keys);
  // The scales of a run exist only when its first question is a multi-scale one.
  if (runStart && formats::testfile::AnswerTypeOf(run_.AnswerType) == AnswerType::MultiScale)
    StartScales(test);

  Varianty->ItemIndex = 0;
  list->ItemIndex = 0;
}

void TForm3::ShowCounter() {
  LNumber->Caption = "Вопрос № "_a + rtl::IntToStr(run_.CurIndex + 1) + "   из   "_a +
                     rtl::IntToStr(run_.voprosy.Count());
}

// What the question shown before left.
void TForm3::ClearShownQuestion() {
  vopros->Clear();
  Varianty->Clear();
  run_.userans.Clear();
  run_.ImgOtvets.Clear();
  run_.trueans.Clear();
}

// The keys that carry over when a question lacks them.
void TForm3::ReadCarriedKeys(const TCryptMemIniFile& test, const AnsiString& section) {
  run_.AnswerType = test.ReadInteger(section, key::kTypeOtvet, run_.AnswerType);
  run_.TypedAnswer = rtl::FromUtf16(
      rtl::UpperCaseUtf16(test.ReadString(section, key::kKeyBoard, run_.TypedAnswer)));
}

void TForm3::ShowQuestionText(const TCryptMemIniFile& test, const AnsiString& section) {
  if (run_.TestVersion != key::kVersionWithLineBreaks) {
    vopros->Text = test.ReadString(section, key::kVopros, "");
  } else {
    run_.RawQuestionText = test.ReadString(section, key::kVopros, run_.RawQuestionText);
    // One text for all the lines: adding them one by one rewrites the memo each time.
    vopros->Text = rtl::Join(rtl::Split(run_.RawQuestionText, '#'), "\r\n");
  }
  if (program_.HtmlMode == 1) LoadClick();
}

TForm3::QuestionKeys TForm3::ReadQuestionKeys(const TCryptMemIniFile& test,
                                              const AnsiString& section) {
  QuestionKeys keys;
  keys.numberOtvet = test.ReadString(section, key::kNumberOtvet, "");
  run_.MediaName = test.ReadString(section, key::kMedia, "");
  keys.trueOtvet = test.ReadString(section, key::kTrueOtvet, "");
  keys.imgOtvet = test.ReadString(section, key::kImgOtvet, "");
  keys.img = test.ReadString(section, key::kImg, "");
  return keys;
}

// The question's own countdown, when the run times every question. A question without a limit
// shows none: the last count of the question before it stood still there otherwise.
void TForm3::StartQuestionCountdown(const TCryptMemIniFile& test, const AnsiString& section) {
  Timerv->Enabled = false;
  const AnsiString time = test.ReadString(section, key::kTime, "");
  if (time.empty() || rtl::StrToInt(time) <= 0) {
    ttt->Hide();
    Label3->Hide();
    return;
  }
  run_.QuestionSecondsLeft = rtl::StrToInt(time);
  ShowCountdown(run_.QuestionSecondsLeft);
  Label3->Caption = QuestionTimeCaption();
  Timerv->Enabled = true;
}

void TForm3::StartScales(const TCryptMemIniFile& test) {
  test.ReadSection(key::kSList, run_.Shkaly);
  run_.SB.Clear();
  for (int i = 0; i < run_.Shkaly.Count(); ++i) run_.SB.Add("0");
}

void TForm3::FillAnswerPanel(const TCryptMemIniFile& test, const AnsiString& section,
                             bool restoreScales, const QuestionKeys& keys) {
  // The option keys "1" to "N"; a missing one repeats the one before it.
  auto addOptions = [&](auto add) {
    const int n = OptionCount(keys.numberOtvet);
    AnsiString option;
    for (int k = 1; k <= n; ++k) {
      option = test.ReadString(section, rtl::IntToStr(k), option);
      add(option);
    }
  };

  switch (formats::testfile::AnswerTypeOf(run_.AnswerType)) {
    case AnswerType::MultiScale: {
      ShowOnlyPanel(MTestPanel);
      MV->Clear();
      rtl::TStringList names;
      test.ReadSection(section, names);
      key::RemoveFirstOfEach(names, key::kReservedQuestionKeys);
      for (int i = 0; i < names.Count(); ++i) {
        ui::Application->ProcessMessages();
        MV->Items->Add(names[i]);
      }
      if (restoreScales) {
        const AnsiString snapshot = run_.SB_Last[run_.CurIndex];
        run_.SB.Clear();
        for (AnsiString& value : rtl::Split(snapshot, '#')) run_.SB.Add(std::move(value));
        run_.SB_Last.Delete(run_.CurIndex);
      }
      break;
    }
    case AnswerType::Area: {
      ShowOnlyPanel(OblastPanel);
      const AnsiString img = test.ReadString(section, key::kImg, keys.img);
      run_.AreaLeft = test.ReadInteger(section, key::kLeft, run_.AreaLeft);
      run_.AreaRight = test.ReadInteger(section, key::kRight, run_.AreaRight);
      run_.AreaTop = test.ReadInteger(section, key::kTop, run_.AreaTop);
      run_.AreaBottom = test.ReadInteger(section, key::kBottom, run_.AreaBottom);
      // A missing, refused or undecodable picture shows as an empty one.
      Img->Picture = MediaPicture(program_.TestSource->FindMedia(img));
      run_.PointChosen = false;
      run_.ClickX = 0;
      run_.ClickY = 0;
      break;
    }
    case AnswerType::Gallery: {
      ShowOnlyPanel(GalleryPanel);
      Gallery->Clear();
      Gallery->Enabled = false;
      addOptions([&](const AnsiString& name) {
        ui::Application->ProcessMessages();
        if (const auto item = program_.TestSource->FindMedia(name))
          Gallery->AppendImage(item->File, name);
      });
      Gallery->Enabled = true;
      break;
    }
    case AnswerType::Phrase:
      ShowOnlyPanel(opr);
      OprList->Clear();
      TextEnd->Clear();
      list->Clear();
      addOptions([&](const AnsiString& option) { OprList->Items->Add(option); });
      ShuffleWords();
      break;
    case AnswerType::Ordering:
      ShowOnlyPanel(posl);
      list->Clear();
      addOptions([&](const AnsiString& option) { list->Items->Add(option); });
      ShuffleOrderItems();
      break;
    case AnswerType::Typed:
      ShowOnlyPanel(keyboard);
      otvet->Clear();
      break;
    case AnswerType::Matching: {
      ShowOnlyPanel(soot);
      run_.VUser.Clear();
      run_.Suser.Clear();
      const AnsiString vList = test.ReadString(section, key::kVList, "");
      const AnsiString vOtvetStr = test.ReadString(section, key::kVOtvetStr, vList);
      const AnsiString vSootStr = test.ReadString(section, key::kVSootStr, vOtvetStr);
      const AnsiString sList = test.ReadString(section, key::kSlist, vSootStr);
      FillAmpersandList(*vlist->Items, vList);
      FillAmpersandList(run_.Vtrue, vOtvetStr);
      FillAmpersandList(run_.Strue, vSootStr);
      FillAmpersandList(run_.Slist, sList);
      break;
    }
    case AnswerType::Choice:
      ShowOnlyPanel(vybor);
      otvet->Clear();
      addOptions([&](const AnsiString& option) { Varianty->Items->Add(option); });
      break;
  }
  FocusAnswer();
}

ui::TControl* TForm3::AnswerFocus() const {
  switch (formats::testfile::AnswerTypeOf(run_.AnswerType)) {
    case AnswerType::Phrase:
      return TextEnd;
    case AnswerType::Ordering:
      return list;
    case AnswerType::Typed:
      return otvet;
    case AnswerType::Choice:
      return Varianty;
    case AnswerType::MultiScale:
    case AnswerType::Area:
    case AnswerType::Gallery:
    case AnswerType::Matching:
      break;
  }
  return nullptr;
}

void TForm3::FocusAnswer() {
  if (ui::TControl* answer = AnswerFocus()) answer->SetFocus();
}

// A count beyond what a panel lists is refused with a box, and the display ends there as for a
// count that is no integer.
int TForm3::OptionCount(const AnsiString& numberOtvet) {
  const int n = rtl::StrToInt(numberOtvet);
  if (n <= kMostOptions) return n;
  const AnsiString text = "Вопрос № "_a + rtl::IntToStr(run_.CurIndex + 1) +
                          " не может быть показан: число вариантов ответа ("_a + rtl::IntToStr(n) +
                          ") больше допустимого ("_a + rtl::IntToStr(kMostOptions) + ")."_a;
  // At the run's start the testing window is not shown yet.
  const ui::TForm* owner = Visible() ? static_cast<const ui::TForm*>(this) : program_.Form2.get();
  ui::Application->Dialogs().MessageBox(owner, text, ShellTitle(), ui::BoxKind::Warning);
  throw rtl::EConvertError(text);
}

void TForm3::SendQuestionMessage(char tag) {
  if (run_.TypeTest != key::kLiveTest) return;
  const AnsiString name = program_.Form2->TakerName();
  const AnsiString text =
      tag == formats::live::kForwardTag
          ? formats::live::QuestionForwardMessage(name, run_.CurIndex + 1, run_.voprosy.Count())
          : formats::live::QuestionBackMessage(name, run_.CurIndex + 1, run_.voprosy.Count());
  run::SendLiveResultMessage(run_.client, text);
}

void TForm3::ShowNextQuestion() {
  ++run_.CurIndex;
  SendQuestionMessage(formats::live::kForwardTag);
  ShowQuestion(false);
}

void TForm3::BackClick() {
  if (run_.RunFinished) return;
  if (run_.CurIndex > 0) {
    --run_.CurIndex;
    ShowQuestion(true);
  }
  SendQuestionMessage(formats::live::kBackTag);
  if (CommentGroup->Visible()) CommentGroup->Hide();
}

void TForm3::LoadClick() { LoadHtmlIntoBrowser(vopros->Text, *VoprosHTML); }

void TForm3::LoadHtmlIntoBrowser(const AnsiString& text, ui::TWebBrowser& browser) {
  browser.SetBaseFolder(program_.TestSource->MediaFolder());
  browser.WriteDocument(text);
}

}  // namespace shell
