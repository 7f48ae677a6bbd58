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
#include "windows/Unit1.h"
#include "windows/Unit2.h"

namespace shell {

namespace key = formats::testfile;
using formats::TCryptMemIniFile;
using formats::testfile::AnswerType;
using rtl::AnsiString;

namespace {

void FillDigitRuns(rtl::TStringList& lines, const AnsiString& text) {
  lines.Clear();
  for (AnsiString& run : rtl::DigitRuns(text)) lines.Add(std::move(run));
}

void FillAmpersandList(ui::TStrings& items, const AnsiString& text) {
  items.Clear();
  for (const AnsiString& piece : rtl::Split(text, '&')) items.Add(piece);
}

void FillAmpersandList(rtl::TStringList& lines, const AnsiString& text) {
  lines.Clear();
  for (AnsiString& piece : rtl::Split(text, '&')) lines.Add(std::move(piece));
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

AnsiString TForm3::MediaFolder() const {
  const TForm1& list = *program_.Form1;
  return rtl::SafeJoin(list.BaseDir + "/Files", list.TestName);
}

AnsiString TForm3::MediaFile(const AnsiString& name) const {
  const AnsiString folder = MediaFolder();
  if (folder.empty()) return {};
  return rtl::FindInFolder(folder, name);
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
    TCryptMemIniFile test;
    program_.TestSource->Load(test);
    FillQuestion(test, restoreScales, false);
  });
  ShowQuestionMedia();
}

void TForm3::FillQuestion(const TCryptMemIniFile& test, bool restoreScales, bool runStart) {
  // 1. The counter.
  const AnsiString section = voprosy[CurIndex];
  LNumber->Caption =
      "Вопрос № "_a + rtl::IntToStr(CurIndex + 1) + "   из   "_a + rtl::IntToStr(voprosy.Count());
  // 2. What the question shown before left.
  vopros->Clear();
  Varianty->Clear();
  userans.Clear();
  ImgOtvets.Clear();
  trueans.Clear();

  // 4. Keys that carry over when a question lacks them.
  AnswerType = test.ReadInteger(section, key::kTypeOtvet, AnswerType);
  TypedAnswer =
      rtl::FromUtf16(rtl::UpperCaseUtf16(test.ReadString(section, key::kKeyBoard, TypedAnswer)));

  // 5, 6. The text.
  if (TestVersion != key::kVersionWithLineBreaks) {
    vopros->Text = test.ReadString(section, key::kVopros, "");
  } else {
    RawQuestionText = test.ReadString(section, key::kVopros, RawQuestionText);
    for (const AnsiString& line : rtl::Split(RawQuestionText, '#')) vopros->Lines->Add(line);
  }
  if (program_.Form1->HtmlMode == 1) LoadClick();

  // 7.
  QuestionKeys keys;
  keys.numberOtvet = test.ReadString(section, key::kNumberOtvet, "");
  MediaName = test.ReadString(section, key::kMedia, "");
  const AnsiString trueOtvet = test.ReadString(section, key::kTrueOtvet, "");
  const AnsiString imgOtvet = test.ReadString(section, key::kImgOtvet, "");
  keys.img = test.ReadString(section, key::kImg, "");

  // 8. The question's own countdown, when the run times every question.
  if (QuestionTimerOn) {
    Timerv->Enabled = false;
    const AnsiString time = test.ReadString(section, key::kTime, "");
    if (!time.empty() && rtl::StrToInt(time) > 0) {
      QuestionSecondsLeft = rtl::StrToInt(time);
      ttt->Show();
      Label3->Show();
      Label3->Caption = QuestionTimeCaption();
      Timerv->Enabled = true;
    }
  }

  // 9.
  FillDigitRuns(trueans, trueOtvet);
  FillDigitRuns(TrueImgOtvets, imgOtvet);

  if (runStart && TypeTest == key::kLiveTest)
    run::SendLiveResultMessage(program_.Form2->client,
                               formats::live::QuestionCountMessage(voprosy.Count()));

  // 10.
  FillAnswerPanel(test, section, restoreScales, keys);
  if (runStart && formats::testfile::AnswerTypeOf(AnswerType) == AnswerType::MultiScale) {
    // The scales of a run exist only when its first question is a multi-scale one.
    test.ReadSection(key::kSList, Shkaly);
    SB.Clear();
    for (int i = 0; i < Shkaly.Count(); ++i) SB.Add("0");
  }

  // 12.
  Varianty->ItemIndex = 0;
  list->ItemIndex = 0;
}

void TForm3::FillAnswerPanel(const TCryptMemIniFile& test, const AnsiString& section,
                             bool restoreScales, const QuestionKeys& keys) {
  // The option keys "1" to "N"; a missing one repeats the one before it.
  auto addOptions = [&](auto add) {
    const int n = rtl::StrToInt(keys.numberOtvet);
    AnsiString option;
    for (int k = 1; k <= n; ++k) {
      option = test.ReadString(section, rtl::IntToStr(k), option);
      add(option);
    }
  };

  switch (formats::testfile::AnswerTypeOf(AnswerType)) {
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
        const AnsiString snapshot = SB_Last[CurIndex];
        SB.Clear();
        for (AnsiString& value : rtl::Split(snapshot, '#')) SB.Add(std::move(value));
        SB_Last.Delete(CurIndex);
      }
      break;
    }
    case AnswerType::Area: {
      ShowOnlyPanel(OblastPanel);
      const AnsiString img = test.ReadString(section, key::kImg, keys.img);
      AreaLeft = test.ReadInteger(section, key::kLeft, AreaLeft);
      AreaRight = test.ReadInteger(section, key::kRight, AreaRight);
      AreaTop = test.ReadInteger(section, key::kTop, AreaTop);
      AreaBottom = test.ReadInteger(section, key::kBottom, AreaBottom);
      // A missing, refused or undecodable picture shows as an empty one.
      const AnsiString file = MediaFile(img);
      Img->Picture = file.empty() ? ui::TBitmap()
                                  : images::TMySkinGDIPlusImage::CreateFromFile(file).GetHBitmap();
      PointChosen = false;
      ClickX = 0;
      ClickY = 0;
      break;
    }
    case AnswerType::Gallery: {
      ShowOnlyPanel(GalleryPanel);
      Gallery->Clear();
      Gallery->Enabled = false;
      addOptions([&](const AnsiString& name) {
        ui::Application->ProcessMessages();
        const AnsiString file = MediaFile(name);
        if (!file.empty() && rtl::FileExists(file)) Gallery->AppendImage(file, name);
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
      TextEnd->SetFocus();
      break;
    case AnswerType::Ordering:
      ShowOnlyPanel(posl);
      list->Clear();
      addOptions([&](const AnsiString& option) { list->Items->Add(option); });
      ShuffleOrderItems();
      list->SetFocus();
      break;
    case AnswerType::Typed:
      ShowOnlyPanel(keyboard);
      otvet->Clear();
      otvet->SetFocus();
      break;
    case AnswerType::Matching: {
      ShowOnlyPanel(soot);
      VUser.Clear();
      Suser.Clear();
      const AnsiString vList = test.ReadString(section, key::kVList, "");
      const AnsiString vOtvetStr = test.ReadString(section, key::kVOtvetStr, vList);
      const AnsiString vSootStr = test.ReadString(section, key::kVSootStr, vOtvetStr);
      const AnsiString sList = test.ReadString(section, key::kSlist, vSootStr);
      FillAmpersandList(*vlist->Items, vList);
      FillAmpersandList(Vtrue, vOtvetStr);
      FillAmpersandList(Strue, vSootStr);
      FillAmpersandList(Slist, sList);
      break;
    }
    case AnswerType::Choice:
      ShowOnlyPanel(vybor);
      otvet->Clear();
      addOptions([&](const AnsiString& option) { Varianty->Items->Add(option); });
      Varianty->SetFocus();
      break;
  }
}

void TForm3::SendQuestionMessage(char tag) {
  if (TypeTest != key::kLiveTest) return;
  const AnsiString name = program_.Form2->TakerName();
  const AnsiString text =
      tag == formats::live::kForwardTag
          ? formats::live::QuestionForwardMessage(name, CurIndex + 1, voprosy.Count())
          : formats::live::QuestionBackMessage(name, CurIndex + 1, voprosy.Count());
  run::SendLiveResultMessage(program_.Form2->client, text);
}

void TForm3::ShowNextQuestion() {
  ++CurIndex;
  SendQuestionMessage(formats::live::kForwardTag);
  ShowQuestion(false);
}

void TForm3::BackClick() {
  if (CurIndex > 0) {
    --CurIndex;
    ShowQuestion(true);
  }
  SendQuestionMessage(formats::live::kBackTag);
  if (CommentGroup->Visible()) CommentGroup->Hide();
}

void TForm3::LoadClick() { LoadHtmlIntoBrowser(vopros->Text, *VoprosHTML); }

void TForm3::LoadHtmlIntoBrowser(const AnsiString& text, ui::TWebBrowser& browser) {
  browser.SetBaseFolder(MediaFolder());
  browser.WriteDocument(text);
}

}  // namespace shell
