// The state of one run of a test, from the start in the personal-data window to its end: the
// hidden lists, the settings the start reads, the totals, the scales and their snapshots, the
// given answers, the mail settings and the client of the live result messages. The program
// object owns it; the windows that take part in the run are given it. The members keep the
// names the testing windows give them.
#pragma once

#include <cstdint>

#include "net/tcp_client.h"
#include "rtl/stringlist.h"
#include "rtl/text.h"

namespace run {

// The test's font for the texts of the run; each keeps its value when a test lacks the key.
struct TestFont {
  rtl::AnsiString TextFontName;
  int TextFontSize = 0;
  bool TextBold = false;
  bool TextItalic = false;
  bool TextUnderline = false;
};

struct RunState {
  // ---- Hidden lists
  rtl::TStringList voprosy;        // section names of the run's questions, in run order
  rtl::TStringList trueans;        // right option numbers of the shown question
  rtl::TStringList TrueImgOtvets;  // right picture numbers of the shown question
  rtl::TStringList userans;        // ticked option numbers, in the order ticked
  rtl::TStringList ImgOtvets;      // chosen picture numbers
  rtl::TStringList Vtrue, Strue, VUser, Suser, Slist;  // matching: key and given rows
  rtl::TStringList Shkaly, SB, VB, SB_Last;            // scales: names, values, work, snapshots
  rtl::TStringList themelist, TBalls, NewTestList;     // the run's themes and their points
  rtl::TStringList YourAnswers;  // the given answers: per question its header, items and "#"

  // ---- The shown question
  int CurIndex = 0;
  int AnswerType = 0;
  rtl::AnsiString TypedAnswer;
  rtl::AnsiString RawQuestionText;
  rtl::AnsiString MediaName;  // its "Media"
  bool QuestionTimerOn = false;
  int QuestionSecondsLeft = 0;
  int AreaLeft = 0, AreaTop = 0, AreaRight = 0, AreaBottom = 0;
  bool PointChosen = false;
  int ClickX = 0, ClickY = 0;

  // ---- Settings of the run, read at its start
  rtl::AnsiString TestVersion;
  rtl::AnsiString TypeTest;
  bool ShowRightWrong = false;  // "ON": right or wrong after every answer
  rtl::AnsiString ExitPassword;
  rtl::AnsiString Kolvo;
  rtl::AnsiString Random, Nazad, GeneralTime, Protocol, Time;
  int KolvoType = 0;
  TestFont Font;
  rtl::AnsiString ReportFormat;        // "Format"
  bool WrongLinesColored = false;      // "Svet"
  rtl::AnsiString WrongLineColorText;  // "ColorProtocol"
  bool AnswerReviewOn = false;         // "Protocol" is "da"
  rtl::AnsiString AutoSaveFolder;      // "AutoSavePath"

  // Mail settings of the run.
  bool SendOn = false;
  rtl::AnsiString Smtp, MailPort, MailName, MailPassword, MailTo, SenderAddress;

  // Where the live result messages go: set from "settings.ini" when a test is opened.
  net::TTcpClient client;

  // ---- Countdowns and totals
  std::int64_t TestSecondsLeft = 0;  // the whole test's countdown: "Time" x 60 needs 64 bits
  int RightTotal = 0, WrongTotal = 0, PointsTotal = 0, PercentTotal = 0;
  int RightPicks = 0, WrongPicks = 0, PsySum = 0;

  // ---- Scoring of the question last answered
  int QuestionPercent = 0;  // of the question last scored by the choice or gallery step
  int QuestionPoints = 0;
  rtl::AnsiString CurrentTheme;  // theme of the question being scored
  int ThemeIndex = 0;            // of CurrentTheme in themelist
  rtl::AnsiString PhraseAnswer;  // right completion, upper-cased
  rtl::AnsiString OrderAnswer;   // right order, each item followed by "#"
  bool MatchTimedOut = false;    // the countdown ran out on a matching question
  // The countdown ran out on a gallery question: its forced entry stands, even where it would
  // count as every picture of a gallery of one.
  bool GalleryTimedOut = false;
  bool RunFinished = false;  // the run has had its end
};

}  // namespace run
