// Answering a question and "Далее->": the handlers of the answer panels, the checks of an
// answer, the scoring of every answer type with the question's report line, its answer block
// and its theme points, and the step to the next question or to the end of the run.
#include <functional>
#include <vector>

#include "formats/crypt_mem_ini_file.h"
#include "formats/protocol_lines.h"
#include "formats/test_file_model.h"
#include "images/skin_image.h"
#include "program/shell_program.h"
#include "rtl/convert.h"
#include "rtl/errors.h"
#include "rtl/files.h"
#include "run/scoring.h"
#include "run/test_source.h"
#include "ui/application.h"
#include "windows/Unit10.h"
#include "windows/Unit13.h"
#include "windows/Unit14.h"
#include "windows/Unit15.h"
#include "windows/Unit3.h"
#include "windows/Unit4.h"

namespace shell {

namespace key = formats::testfile;
namespace protocol = formats::protocol;
using formats::TCryptMemIniFile;
using Type = formats::testfile::AnswerType;
using rtl::AnsiString;

namespace {

std::vector<AnsiString> LinesOf(const rtl::TStrings& list) { return {list.begin(), list.end()}; }

// Upper-casing through UTF-16, as the right typed answers are kept.
AnsiString UpperAsUtf16(std::string_view text) { return rtl::FromUtf16(rtl::UpperCaseUtf16(text)); }

bool NoneChecked(const ui::TCheckListBox& options) {
  for (int i = 0; i < options.Items->Count(); ++i)
    if (options.Checked[i]) return false;
  return true;
}

// Trims the edit's text, writes it back and tells whether nothing is left.
bool EmptyWhenTrimmed(ui::TEdit& edit) {
  edit.Text = rtl::Trim(edit.Text());
  return edit.Text().empty();
}

void ShowRightBox() {
  ui::Application->Dialogs().MessageDlg(run::RightAnswerBoxText(), ui::BoxKind::Information);
}

void ShowWrongBox(const AnsiString& text) {
  ui::Application->Dialogs().MessageDlg(text, ui::BoxKind::Warning);
}

}  // namespace

// ---- The panels

void TForm3::BindAnswerHandlers() {
  Next->OnClick = [this] { Button1Click(); };
  Varianty->OnClick = [this] { VariantyClick(); };
  Varianty->OnClickCheck = [this] { VariantyClick(); };
  Varianty->OnDblClick = [this] { VariantyDblClick(); };
  MV->OnDblClick = [this] { MVDblClick(); };
  std::vector<ui::TControl*> enterPressesNext{Varianty, otvet, TextEnd, MV};
  // The packed shell leaves Enter in the comment to the edit.
  if (!program_.Packed()) enterPressesNext.push_back(Comment);
  for (ui::TControl* answer : enterPressesNext)
    answer->OnKeyDown = [this](int& key, ui::TShiftState shift) { AnswerKeyDown(key, shift); };
  up->OnClick = [this] { upClick(); };
  down->OnClick = [this] { downClick(); };
  vlist->OnDblClick = [this] { vlistDblClick(); };
  Gallery->OnImageSelect = [this](int index) { GalleryImageSelect(index); };
  Gallery->OnDblClick = [this] { GalleryDblClick(); };
  Img->OnDblClick = [this] { ImgDblClick(); };
}

// Keeps userans in step with the ticks: the ticked numbers in the order they were ticked. Each
// event changes one tick, at the current index as a rule; every option is looked at because a
// click on a check box does not always make its option the current one. A click on a check box
// runs this twice; the second run changes nothing.
void TForm3::VariantyClick() {
  rtl::DropErrors([&] {
    for (int i = 0; i < Varianty->Items->Count(); ++i) {
      const AnsiString number = rtl::IntToStr(i + 1);
      const int at = run_.userans.IndexOf(number);
      if (Varianty->Checked[i]) {
        if (at < 0) run_.userans.Add(number);
      } else if (at >= 0) {
        run_.userans.Delete(at);
      }
    }
  });
}

void TForm3::VariantyDblClick() { ShowOptionText(*Varianty); }
void TForm3::MVDblClick() { ShowOptionText(*MV); }

void TForm3::ShowOptionText(const ui::TCheckListBox& options) {
  rtl::DropErrors([&] {
    const int i = options.ItemIndex;
    if (i >= 0) program_.Form15->ShowText(options.Items->Get(i));
  });
}

void TForm3::AnswerKeyDown(int& key, ui::TShiftState) {
  if (key != ui::VK_RETURN) return;
  key = 0;
  Next->Click();
}

// The last item goes to the top and stays selected.
void TForm3::downClick() {
  rtl::DropErrors([&] {
    const int count = list->Items->Count(), i = list->ItemIndex;
    if (count == 0 || i < 0) return;
    const int to = i < count - 1 ? i + 1 : 0;
    list->Items->Move(i, to);
    list->ItemIndex = to;
  });
}

// The first item goes to the end, and then nothing is selected.
void TForm3::upClick() {
  rtl::DropErrors([&] {
    const int count = list->Items->Count(), i = list->ItemIndex;
    if (count == 0 || i < 0) return;
    if (i > 0) {
      list->Items->Move(i, i - 1);
      list->ItemIndex = i - 1;
    } else {
      list->Items->Move(0, count - 1);
      list->ItemIndex = -1;
    }
  });
}

void TForm3::vlistDblClick() {
  rtl::DropErrors([&] {
    const AnsiString item = vlist->Items->Get(vlist->ItemIndex);
    program_.Form13->ShowFor(item, run_.Slist, run_.VUser, run_.Suser);
  });
}

void TForm3::GalleryImageSelect(int) {
  rtl::DropErrors([&] {
    if (Gallery->ImageCount() < 1) return;
    run_.ImgOtvets.Clear();
    for (int index : Gallery->GetMultiSelectedImages())
      run_.ImgOtvets.Add(rtl::IntToStr(index + 1));
  });
}

// Unguarded: what fails here reaches the default error box.
void TForm3::GalleryDblClick() {
  if (Gallery->ImageCount() < 1) return;
  AnsiString name;
  {
    TCryptMemIniFile test;
    program_.TestSource->Load(test);
    name = test.ReadString(run_.voprosy[run_.CurIndex], rtl::IntToStr(Gallery->SelectedImage() + 1),
                           "");
  }
  const auto item = program_.TestSource->FindMedia(name);
  if (!item) return;
  program_.Form10->ShowPicture(MediaPicture(item));
}

void TForm3::ImgDblClick() {
  rtl::DropErrors([&] {
    AnsiString img;
    {
      TCryptMemIniFile test;
      program_.TestSource->Load(test);
      img = test.ReadString(run_.voprosy[run_.CurIndex], key::kImg, "");
    }
    // A missing or refused file shows an empty picture.
    program_.Form14->ShowPicture(MediaPicture(program_.TestSource->FindMedia(img)));
  });
}

// ---- "Далее->"

void TForm3::Button1Click() {
  if (run_.RunFinished) return;
  // The scoring lets the window handle pending input; a press that arrives then is not
  // scored a second time.
  if (scoring_) return;
  scoring_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{scoring_};

  if (!AnswerAccepted()) return;
  // A failing step leaves the question shown, to be checked and scored again.
  if (!rtl::DropErrors([&] { ScoreAnswer(); })) return;
  if (run_.CurIndex == run_.voprosy.Count() - 1)
    FinishRun(run::EndKind::Normal);
  else
    ShowNextQuestion();
}

bool TForm3::AnswerAccepted() {
  const Type type = key::AnswerTypeOf(run_.AnswerType);
  auto refuse = [this](const AnsiString& text) {
    ui::Application->Dialogs().MessageBox(this, text, ShellTitle(), ui::BoxKind::Warning);
    return false;
  };
  const AnsiString noChoice = "Ошибка! Вы не выбрали ни один из предложенных вариантов!"_a;
  const AnsiString noText = "Ошибка! Вы не ввели текст ответа!"_a;
  const bool matchingShown = type == Type::Matching && soot->Visible() && !run_.MatchTimedOut;

  if (type == Type::Area && (!run_.PointChosen || (run_.ClickX == 0 && run_.ClickY == 0)))
    return refuse("Вы не выбрали элемент на изображении!"_a);
  if (type == Type::Gallery && run_.ImgOtvets.Count() == 0)
    return refuse("Ошибка! Вы не выбрали ни одного из предложенных изображений!"_a);
  // The packed shell lets a survey's taker choose every picture.
  const bool everyPictureAllowed = program_.Packed() && run_.TypeTest == key::kMarketingTest;
  if (type == Type::Gallery && !run_.GalleryTimedOut && !everyPictureAllowed &&
      run_.ImgOtvets.Count() == Gallery->ImageCount())
    return refuse("Ошибка! Все изображения не могут быть верными!"_a);
  if (type == Type::MultiScale && MV->Items->Count() > 0 && NoneChecked(*MV))
    return refuse(noChoice);
  if (matchingShown && run_.VUser.Count() == 0)
    return refuse("Пожалуйста установите соответствия!"_a);
  if (matchingShown && run_.VUser.Count() < run_.Vtrue.Count())
    return refuse("Вы установили соответствия не для всех вариантов!"_a);
  if ((type == Type::Choice || type == Type::Ordering || type == Type::Matching) &&
      Varianty->Items->Count() > 0 && NoneChecked(*Varianty))
    return refuse(noChoice);
  // The text checks hold only while the question has no countdown of its own: a countdown
  // that ran out sends the answer as it stands.
  if (type == Type::Phrase && !Timerv->Enabled() && EmptyWhenTrimmed(*TextEnd))
    return refuse(noText);
  if (type == Type::Typed && !Timerv->Enabled() && EmptyWhenTrimmed(*otvet)) return refuse(noText);
  return true;
}

void TForm3::ScoreAnswer() {
  // The comment box stands under the last question.
  if (run_.CurIndex == run_.voprosy.Count() - 2) {
    TCryptMemIniFile test;
    program_.TestSource->Load(test);
    CommentGroup->Visible = test.ReadInteger(key::kQuestions, key::kComment, 0) == 1;
  }
  // Answering again replaces what the earlier answer gave the themes with the line it replaces.
  themeAwards_.StartPress(run_.CurIndex + 1);

  const Type type = key::AnswerTypeOf(run_.AnswerType);
  // The choice step has a guard of its own; the type's own step then writes the line that
  // stands. The packed shell runs it for a gallery only at the run's last question.
  const bool lastQuestion = run_.CurIndex == run_.voprosy.Count() - 1;
  const bool choiceStep =
      type != Type::Typed && (type != Type::Gallery || !program_.Packed() || lastQuestion);
  if (choiceStep) rtl::DropErrors([&] { ScoreChoices(); });
  switch (type) {
    case Type::Typed:
      ScoreTypedAnswer();
      break;
    case Type::Ordering:
      ScoreOrdering();
      break;
    case Type::Matching:
      ScoreMatching();
      break;
    case Type::Phrase:
      ScorePhrase();
      break;
    case Type::Gallery:
      ScoreGallery();
      break;
    case Type::Area:
      ScoreArea();
      break;
    case Type::MultiScale:
      ScoreScales();
      break;
    case Type::Choice:
      break;
  }
}

// ---- Common steps

AnsiString TForm3::ReadBallAndTheme(const TCryptMemIniFile& test) {
  const AnsiString ball = test.ReadString(run_.voprosy[run_.CurIndex], key::kBall, "");
  ReadTheme(test);
  return ball;
}

void TForm3::ReadTheme(const TCryptMemIniFile& test) {
  if (run_.themelist.Count() == 0) return;
  run_.CurrentTheme = test.ReadString(run_.voprosy[run_.CurIndex], key::kTheme, run_.CurrentTheme);
  FindThemeIndex();
}

void TForm3::FindThemeIndex() {
  for (int i = 0; i < run_.themelist.Count(); ++i)
    if (run_.themelist[i] == run_.CurrentTheme) {
      run_.ThemeIndex = i;
      return;
    }
}

TForm3::ThemeAward TForm3::ThemePoints(int points) const {
  if (run_.themelist.Count() == 0) return std::nullopt;
  return run::ThemeAwards::Award{run_.ThemeIndex, points};
}

// "Ball" is converted only where a run with themes adds it.
TForm3::ThemeAward TForm3::ThemeBall(const AnsiString& ball) const {
  if (run_.themelist.Count() == 0) return std::nullopt;
  return ThemePoints(rtl::StrToInt(ball));
}

void TForm3::WriteQuestionLine(bool right, int percent, const AnsiString& points,
                               ThemeAward award) {
  const int question = run_.CurIndex + 1;
  themeAwards_.WriteLine(run_.TBalls, award, [&] {
    program_.Form4->PutQuestionLine(question,
                                    protocol::QuestionResultLine(question, right, percent, points));
  });
}

void TForm3::WriteSurveyLines(const AnsiString& numbers, const AnsiString& texts,
                              ThemeAward award) {
  const int question = run_.CurIndex + 1;
  themeAwards_.WriteLine(run_.TBalls, award, [&] {
    program_.Form4->PutQuestionLine(question, protocol::SurveyResultLine(question, numbers));
    program_.Form4->PutHiddenQuestionLine(question, protocol::SurveyResultLine(question, texts));
  });
}

void TForm3::RecordAnswer(const std::vector<AnsiString>& items, bool record) {
  const int question = run_.CurIndex + 1;
  protocol::RemoveAnswerBlock(run_.YourAnswers, protocol::QuestionLabel(question));
  if (record) protocol::AppendAnswerBlock(run_.YourAnswers, question, items);
}

// Right: the full "Ball" as stored; wrong: nothing for the theme and the line of 0.
void TForm3::JudgeWhole(bool right, const AnsiString& ball,
                        const std::function<AnsiString()>& wrongBoxText) {
  if (right) {
    if (run_.ShowRightWrong) ShowRightBox();
    WriteQuestionLine(true, 100, ball, ThemeBall(ball));
    return;
  }
  if (run_.ShowRightWrong) {
    const AnsiString text = wrongBoxText();
    if (!text.empty()) ShowWrongBox(text);
  }
  WriteQuestionLine(false, 0, "0");
}

// ---- The steps of the answer types

void TForm3::ScoreChoices() {
  const bool psy = run_.TypeTest == key::kPsyTest;
  const bool survey = run_.TypeTest == key::kMarketingTest;
  run_.RightPicks = 0;
  run_.WrongPicks = 0;
  run_.PsySum = 0;
  TCryptMemIniFile test;
  program_.TestSource->Load(test);
  rtl::TStringList PBalls;
  for (AnsiString& weight :
       rtl::Split(test.ReadString(run_.voprosy[run_.CurIndex], key::kVes, ""), '#'))
    PBalls.Add(std::move(weight));

  std::vector<AnsiString> ticked;
  for (int i = 0; i < Varianty->Items->Count(); ++i) {
    ui::Application->ProcessMessages();
    const bool on = Varianty->Checked[i];
    if (on) ticked.push_back(Varianty->Items->Get(i));
    if (psy) {
      if (on) run_.PsySum += rtl::StrToInt(PBalls[i]);
    } else if (run_.trueans.IndexOf(rtl::IntToStr(i + 1)) >= 0) {
      if (on) ++run_.RightPicks;
    } else if (on) {
      ++run_.WrongPicks;
    }
  }
  RecordAnswer(ticked, Varianty->Items->Count() > 0);

  const int total = run_.trueans.Count();
  // A question that lists no right options scores nothing.
  if (total == 0) {
    run_.QuestionPercent = 0;
    run_.QuestionPoints = 0;
  } else if (!psy) {
    run_.QuestionPercent = run::PartialScore(run_.RightPicks, run_.WrongPicks, total, 100);
  }
  const AnsiString ball = ReadBallAndTheme(test);
  if (!psy && total > 0) {
    // The packed shell still writes the line of a "Ball" that is no integer, with no points
    // rather than those of the question scored before.
    int ballPoints = 0;
    if (program_.Packed())
      rtl::TryStrToInt(ball, ballPoints);
    else
      ballPoints = rtl::StrToInt(ball);
    run_.QuestionPoints = run::PartialScore(run_.RightPicks, run_.WrongPicks, total, ballPoints);
  }

  const AnsiString points = rtl::IntToStr(psy ? run_.PsySum : run_.QuestionPoints);
  if (run_.QuestionPercent == 0) {
    if (run_.ShowRightWrong && !survey) {
      std::vector<AnsiString> Totvet;
      for (int i = 0; i < run_.trueans.Count(); ++i)
        Totvet.push_back(Varianty->Items->Get(rtl::StrToInt(run_.trueans[i]) - 1));
      if (!Totvet.empty()) ShowWrongBox(run::WrongAnswerBoxText(Totvet));
    }
    if (psy) {
      WriteQuestionLine(false, run_.QuestionPercent, points);
    } else if (survey) {
      // The packed shell gives a survey's themes their points too.
      WriteSurveyLines(rtl::Join(LinesOf(run_.userans), ","), rtl::Join(ticked, ","),
                       program_.Packed() ? ThemePoints(run_.QuestionPoints) : std::nullopt);
    } else {
      WriteQuestionLine(false, run_.QuestionPercent, points, ThemePoints(run_.QuestionPoints));
    }
    return;
  }
  if (run_.ShowRightWrong && vybor->Visible()) ShowRightBox();
  WriteQuestionLine(true, run_.QuestionPercent, points,
                    psy ? std::nullopt : ThemePoints(run_.QuestionPoints));
}

void TForm3::ScoreGallery() {
  const bool survey = run_.TypeTest == key::kMarketingTest;
  RecordAnswer(LinesOf(run_.ImgOtvets), run_.ImgOtvets.Count() > 0);
  run_.RightPicks = 0;
  run_.WrongPicks = 0;
  TCryptMemIniFile test;
  program_.TestSource->Load(test);
  const AnsiString ball = test.ReadString(run_.voprosy[run_.CurIndex], key::kBall, "");
  for (int i = 0; i < run_.ImgOtvets.Count(); ++i) {
    if (run_.TrueImgOtvets.IndexOf(run_.ImgOtvets[i]) >= 0)
      ++run_.RightPicks;
    else
      ++run_.WrongPicks;
  }
  const int total = run_.TrueImgOtvets.Count();
  // A question that lists no right pictures scores nothing.
  if (total == 0) {
    run_.QuestionPercent = 0;
    run_.QuestionPoints = 0;
  } else {
    run_.QuestionPercent = run::PartialScore(run_.RightPicks, run_.WrongPicks, total, 100);
    run_.QuestionPoints =
        run::PartialScore(run_.RightPicks, run_.WrongPicks, total, rtl::StrToInt(ball));
  }
  ReadTheme(test);

  if (run_.QuestionPercent == 0) {
    if (run_.ShowRightWrong && !survey && total > 0)
      ShowWrongBox(run::WrongAnswerBoxText(LinesOf(run_.TrueImgOtvets)));
    if (survey) {
      std::vector<AnsiString> texts;
      for (int index : Gallery->GetMultiSelectedImages())
        texts.push_back(Gallery->GetImageUserText(index));
      WriteSurveyLines(rtl::Join(LinesOf(run_.ImgOtvets), ","), rtl::Join(texts, ","));
    } else {
      WriteQuestionLine(false, run_.QuestionPercent, rtl::IntToStr(run_.QuestionPoints));
    }
    return;
  }
  // A survey's last question tells the taker too; the packed shell tells at every question.
  if (run_.ShowRightWrong &&
      (!survey || program_.Packed() || run_.CurIndex == run_.voprosy.Count() - 1))
    ShowRightBox();
  // The theme gains the full "Ball", also for a partly right answer.
  WriteQuestionLine(true, run_.QuestionPercent, rtl::IntToStr(run_.QuestionPoints),
                    ThemePoints(rtl::StrToInt(ball)));
}

void TForm3::ScoreTypedAnswer() {
  TCryptMemIniFile test;
  program_.TestSource->Load(test);
  const AnsiString ball = ReadBallAndTheme(test);
  run_.TypedAnswer =
      UpperAsUtf16(test.ReadString(run_.voprosy[run_.CurIndex], key::kKeyBoard, run_.TypedAnswer));
  // Compared as it stands: only the checks trim it, and only while no countdown runs.
  const AnsiString given = otvet->Text;
  const bool right = run::SameAnswerText(given, run_.TypedAnswer);
  if (!right && run_.TypeTest == key::kMarketingTest) {
    WriteSurveyLines(given, given);
  } else {
    JudgeWhole(right, ball, [&] {
      return run_.TypedAnswer.empty() ? AnsiString() : run::WrongAnswerBoxText({run_.TypedAnswer});
    });
  }
  RecordAnswer({given}, !given.empty());
}

void TForm3::ScorePhrase() {
  TCryptMemIniFile test;
  program_.TestSource->Load(test);
  const AnsiString ball = ReadBallAndTheme(test);
  run_.PhraseAnswer =
      UpperAsUtf16(test.ReadString(run_.voprosy[run_.CurIndex], key::kTextEnd, run_.PhraseAnswer));
  const AnsiString given = UpperAsUtf16(TextEnd->Text());
  JudgeWhole(run::SameAnswerText(given, run_.PhraseAnswer), ball, [&] {
    return run_.PhraseAnswer.empty() ? AnsiString() : run::WrongAnswerBoxText({run_.PhraseAnswer});
  });
  RecordAnswer({given}, !given.empty());
}

void TForm3::ScoreOrdering() {
  TCryptMemIniFile test;
  program_.TestSource->Load(test);
  const AnsiString ball = ReadBallAndTheme(test);
  run_.OrderAnswer = test.ReadString(run_.voprosy[run_.CurIndex], key::kStr, run_.OrderAnswer);
  const std::vector<AnsiString> given = LinesOf(*list->Items);
  RecordAnswer(given, true);
  JudgeWhole(run::HashTerminated(given) == run_.OrderAnswer, ball, [&] {
    const std::vector<AnsiString> Totvet = rtl::Split(run_.OrderAnswer, '#');
    return Totvet.empty() ? AnsiString() : run::WrongAnswerBoxText(Totvet);
  });
}

void TForm3::ScoreMatching() {
  TCryptMemIniFile test;
  program_.TestSource->Load(test);
  const AnsiString ball = ReadBallAndTheme(test);
  const bool right =
      run::RightMatchingRows(run_.Vtrue, run_.Strue, run_.VUser, run_.Suser) == run_.Vtrue.Count();
  JudgeWhole(right, ball, [&] {
    std::vector<AnsiString> Totvet;
    for (int i = 0; i < run_.Vtrue.Count(); ++i)
      Totvet.push_back(run::MatchingRowText(run_.Vtrue[i], run_.Strue[i]));
    return Totvet.empty() ? AnsiString() : run::WrongAnswerBoxText(Totvet);
  });
  std::vector<AnsiString> rows;
  for (int i = 0; i < run_.VUser.Count(); ++i)
    rows.push_back(run::MatchingRowText(run_.VUser[i], run_.Suser[i]));
  RecordAnswer(rows, run_.VUser.Count() > 0 || run_.CurIndex == run_.voprosy.Count() - 1);
}

void TForm3::ScoreArea() {
  TCryptMemIniFile test;
  program_.TestSource->Load(test);
  const AnsiString ball = ReadBallAndTheme(test);
  const run::AnswerArea area{run_.AreaLeft, run_.AreaTop, run_.AreaRight, run_.AreaBottom};
  JudgeWhole(run::PointInAnswerArea(area, run_.ClickX, run_.ClickY), ball,
             [] { return run::WrongAnswerBoxText(); });
}

// The scales change whole or not at all, and the snapshot for going back is kept only with
// the change, so that a press that fails can be made again without counting twice.
void TForm3::ScoreScales() {
  rtl::TStringList values = run_.SB;
  for (int i = 0; i < MV->Items->Count(); ++i) {
    if (!MV->Checked[i]) continue;
    LoadScaleDeltas(MV->Items->Get(i));
    run::ApplyScaleDeltas(values, run_.VB);
  }
  run_.SB_Last.Add(run::ScaleSnapshot(run_.SB));
  run_.SB = values;
}

void TForm3::LoadScaleDeltas(const AnsiString& optionText) {
  run_.VB.Clear();
  rtl::DropErrors([&] {
    TCryptMemIniFile test;
    program_.TestSource->Load(test);
    for (AnsiString& piece :
         rtl::Split(test.ReadString(run_.voprosy[run_.CurIndex], optionText, ""), ','))
      run_.VB.Add(std::move(piece));
  });
}

}  // namespace shell
