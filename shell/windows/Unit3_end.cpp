// The end of a run, after its last answer or when the whole test's time has run out: the
// totals, the grade and the end lines, the final result messages, and the protocol window in
// the testing window's place, which then keeps the statement and saves the report.
#include "formats/crypt_mem_ini_file.h"
#include "formats/live_result_message.h"
#include "formats/statement.h"
#include "formats/test_file_model.h"
#include "program/shell_program.h"
#include "rtl/clock.h"
#include "rtl/errors.h"
#include "run/live_result_sender.h"
#include "run/run_end.h"
#include "run/test_source.h"
#include "ui/application.h"
#include "windows/Unit10.h"
#include "windows/Unit13.h"
#include "windows/Unit14.h"
#include "windows/Unit15.h"
#include "windows/Unit2.h"
#include "windows/Unit3.h"
#include "windows/Unit4.h"
#include "windows/Unit6.h"

namespace shell {

namespace key = formats::testfile;
namespace live = formats::live;
using rtl::AnsiString;

namespace {

// What the end reads from the test file. A test that cannot be read any more leaves them
// empty, so the run still ends with its protocol shown and saved.
struct EndSettings {
  run::GradeSettings grade;
  run::Ranges percentRanges, psyRanges;
};

run::Ranges ReadRanges(const formats::TCryptMemIniFile& test, std::string_view section) {
  rtl::TStringList keys;
  test.ReadSection(section, keys);
  run::Ranges ranges;
  for (int i = 0; i < keys.Count(); ++i)
    ranges.emplace_back(keys[i], test.ReadString(section, keys[i], ""));
  return ranges;
}

EndSettings ReadEndSettings(const run::TestSource& source) {
  EndSettings settings;
  rtl::DropErrors([&] {
    formats::TCryptMemIniFile test;
    source.Load(test);
    const auto q = key::kQuestions;
    settings.percentRanges = ReadRanges(test, key::kPercentRanges);
    settings.grade.zachet = test.ReadString(q, key::kZachet, "");
    settings.grade.avtorName = test.ReadString(q, key::kAvtorName, "");
    settings.grade.discipline = test.ReadString(q, key::kDiscipline, "");
    settings.grade.zachetBalls = test.ReadString(q, key::kZachetBalls, "");
    settings.grade.otmetka = test.ReadString(q, key::kOtmetka, "");
    settings.grade.zachetOptions = test.ReadString(q, key::kZachetOptions, "");
    settings.psyRanges = ReadRanges(test, key::kDiapazon);
  });
  return settings;
}

}  // namespace

void TForm3::FinishRun(run::EndKind kind) {
  // A run has one end: a second press or a late tick finds it over.
  if (run_.RunFinished) return;
  run_.RunFinished = true;
  Timer->Enabled = false;
  Timerv->Enabled = false;
  StopMedia();
  // One moment for line 0, the statement and the saved file's name, also across midnight.
  const rtl::TDateTime moment = rtl::Now();
  const bool normal = kind == run::EndKind::Normal;
  const bool survey = run_.TypeTest == key::kMarketingTest;
  const bool liveTest = run_.TypeTest == key::kLiveTest;
  TForm2& personal = *program_.Form2;
  TForm4& protocol = *program_.Form4;
  const AnsiString taker = personal.TakerName();
  auto send = [&](const AnsiString& message) {
    if (liveTest) run::SendLiveResultMessage(run_.client, message);
  };

  const int questions = run_.voprosy.Count();
  run::RunTotals totals;
  if (normal && survey)
    totals.wrong = questions;
  else
    totals = run::CountTotals(protocol.ReportLines(), questions);
  run_.RightTotal = totals.right;
  run_.WrongTotal = totals.wrong;
  run_.PointsTotal = totals.points;
  run_.PercentTotal = totals.percent;
  send(live::RightAnswersMessage(taker, run_.RightTotal));
  send(live::WrongAnswersMessage(taker, run_.WrongTotal));
  send(live::PointsMessage(taker, run_.PointsTotal));
  send(live::PercentMessage(taker, run_.PercentTotal));

  const EndSettings settings = ReadEndSettings(*program_.TestSource);
  const long double grade = run::Grade(run::TopGrade(settings.grade.otmetka), run_.PercentTotal);
  send(live::GradeMessage(taker, grade));

  run::EndFacts facts;
  facts.kind = kind;
  facts.survey = survey;
  facts.questions = questions;
  facts.totals = totals;
  facts.rangeText = run::FirstMatchingRange(settings.percentRanges, run_.PercentTotal);
  for (int i = 0; i < run_.themelist.Count() && i < run_.TBalls.Count(); ++i)
    facts.themes.emplace_back(run_.themelist[i], run_.TBalls[i]);
  facts.grade = run::GradeText(grade);
  if (!normal || !survey)
    facts.pass = run::PassThreshold(settings.grade, run_.PercentTotal, run_.PointsTotal);
  else if (program_.Packed())
    facts.pass = run::PointsThreshold(settings.grade, run_.PointsTotal);
  facts.comment = Comment->Text;

  RunEndView view;
  view.kind = kind;
  view.testKind = run_.TypeTest;
  view.lines = run::BuildEndLines(facts);
  view.pass = facts.pass;
  view.grade = facts.grade;
  view.percent = run_.PercentTotal;
  view.testName = program_.TestName;
  view.takerName = taker;
  view.group = personal.group->Text;
  view.nameCaption = personal.pole1->Caption;
  view.groupCaption = personal.pole2->Caption;
  view.moment = moment;
  if (run_.TypeTest == key::kPsyTest) {
    if (const std::optional<AnsiString> range =
            run::FirstMatchingRange(settings.psyRanges, run_.PointsTotal))
      view.psyText = run::PsyRangeText(*range);
  }
  if (run_.TypeTest == key::kMultiScaleTest) {
    rtl::TStringList scales;
    scales.Add("Результаты тестирования по тесту: "_a + view.testName);
    scales.Add("");
    scales.Add(view.nameCaption + " = " + taker);
    scales.Add(view.groupCaption + " = " + view.group);
    scales.Add("");
    for (int i = 0; i < run_.Shkaly.Count() && i < run_.SB.Count(); ++i)
      scales.Add(run_.Shkaly[i] + "=" + run_.SB[i]);
    view.scales = std::move(scales);
  }
  view.statementValues = formats::statement::StatementValues(
      {rtl::DateText(moment), rtl::TimeText(moment), settings.grade.discipline, view.testName,
       taker, view.group, run_.RightTotal, run_.WrongTotal, run_.PointsTotal, facts.grade,
       settings.grade.avtorName});

  // What is open over the testing window closes with the run (the exit confirmation and
  // password, the answer dialogs of the question that was shown), so that the protocol window
  // is the one the taker can use.
  ui::Application->Dialogs().CloseBoxesOf(*this);
  for (ui::TForm* dialog : std::initializer_list<ui::TForm*>{
           program_.Form6.get(), program_.Form14.get(), program_.Form13.get(),
           program_.Form15.get(), program_.Form10.get()})
    if (dialog->Visible()) dialog->Close();
  Hide();
  protocol.ShowRunEnd(view);
  if (normal && run_.SendOn) protocol.MailReport(view);
  protocol.SaveRunEnd(view);
  // The packed shell's copy of the shown question's media goes with the time-out; its folder
  // goes when the program ends.
  if (!normal && program_.Packed()) {
    media->Close();
    program_.TestSource->DeleteMediaCopy(run_.MediaName);
  }
}

}  // namespace shell
