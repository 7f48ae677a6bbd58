// The testing window: one question at a time, with its counter, its text (plain or HTML), its
// media area and the answer panel of its type. The run's state is the program's (RunState).
//
// Unit3.cpp builds the window and starts the run in it; Unit3_display.cpp puts a question on
// the screen; Unit3_media.cpp keeps the media area and its player; Unit3_answer.cpp holds the
// panels' handlers and the scoring of "Далее->".
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "formats/crypt_mem_ini_file.h"
#include "rtl/stringlist.h"
#include "rtl/text.h"
#include "run/run_end.h"
#include "run/run_state.h"
#include "run/scoring.h"
#include "run/test_source.h"
#include "ui/comctrls.h"
#include "ui/extctrls.h"
#include "ui/forms.h"
#include "ui/gallery.h"
#include "ui/mediaplayer.h"
#include "ui/stdctrls.h"
#include "ui/timer.h"
#include "ui/webbrowser.h"

namespace shell {

class ShellProgram;

class TForm3 : public ui::TForm {
 public:
  explicit TForm3(ShellProgram& program);

  // ---- Top strip and question strip
  ui::TPanel* TopPanel;
  ui::TLabel* LNumber;
  ui::TPanel* QuestionPanel;
  ui::TGroupBox* QuestionGroup;
  ui::TMemo* vopros;
  ui::TWebBrowser* VoprosHTML;
  ui::TGroupBox* ImagePanel;  // the media area

  // ---- Answer area: eight panels in the same place, at most one visible
  ui::TPanel* AnswerArea;
  ui::TGroupBox* vybor;
  ui::TCheckListBox* Varianty;
  ui::TGroupBox* keyboard;
  ui::TEdit* otvet;
  ui::TPanel* posl;
  ui::TGroupBox* PoslGroup;
  ui::TListBox* list;
  ui::TButton* up;
  ui::TButton* down;
  ui::TGroupBox* soot;
  ui::TListBox* vlist;
  ui::TPanel* opr;
  ui::TGroupBox* OprGroup;
  ui::TListBox* OprList;
  ui::TLabel* OprLabel;
  ui::TEdit* TextEnd;
  ui::TGroupBox* GalleryPanel;
  ui::TImageEnMView* Gallery;
  ui::TGroupBox* OblastPanel;
  ui::TImage* Img;
  ui::TGroupBox* MTestPanel;
  ui::TCheckListBox* MV;

  // ---- Comment strip and bottom bar
  ui::TGroupBox* CommentGroup;
  ui::TEdit* Comment;
  ui::TPanel* BottomBar;
  ui::TLabel* Label3;
  ui::TLabel* ttt;
  ui::TButton* ExitButton;
  ui::TButton* Back;
  ui::TButton* Next;
  ui::TButton* Load;  // hidden: writes vopros into VoprosHTML

  ui::TTimer* Timer;   // the whole test's countdown
  ui::TTimer* Timerv;  // the shown question's countdown

  // ---- The start of the run, asked by the personal-data window
  // The back button when the test allows going back; the HTML view when the test's "HTML" is 1.
  void ApplyStartSettings(int htmlMode);
  // The whole test's countdown or the first question's, as the run's settings say.
  void StartCountdowns(const formats::TCryptMemIniFile& test);
  // "Далее->" at the right edge, "<-Назад" and "Выход" to its left.
  void LayOutBottomBar();
  // Shows the window with the test's name in its caption and the answer control focused.
  void ShowForRun(const rtl::AnsiString& testName);
  void ApplyTestFont(const run::TestFont& font, ui::TColor color);

  // ---- Display
  // Shows the question at CurIndex; restoreScales brings back the scale values of a
  // multi-scale question when going back. Never raises: a failing step ends the display there.
  void ShowQuestion(bool restoreScales);
  // After "Далее->" has scored a question that is not the last.
  void ShowNextQuestion();
  // The steps of ShowQuestion before the media, over the store the start of a run has open,
  // with the extras of the first question; throw where they fail.
  void ShowFirstQuestion(const formats::TCryptMemIniFile& test);
  // Stops what plays and sets up the media area for MediaName. Never raises.
  void ShowQuestionMedia();
  // Writes text as the whole document of browser; local images come from the media folder.
  void LoadHtmlIntoBrowser(const rtl::AnsiString& text, ui::TWebBrowser& browser);
  // The caption of Label3 while a question is timed.
  static rtl::AnsiString QuestionTimeCaption();
  void ShuffleOrderItems();
  void ShuffleWords();

  // The controls that take the test's font.
  std::vector<ui::TControl*> TestFontControls() const;
  // The answer panels, in the order of the answer types 0 to 7.
  std::vector<ui::TControl*> AnswerPanels() const;

  // The exit confirmation shared by the exit buttons of the run's windows.
  void ConfirmExit(const ui::TForm& owner);

  // ---- Handlers
  void FormCreate();
  void FormClose(ui::TCloseAction& action);
  void FormActivate();
  void BackClick();
  void LoadClick();
  void ExitButtonClick();

  // ---- Media area and player (Unit3_media.cpp)
  ui::TImage* image;
  ui::TPanel* VideoPanel;  // the video display
  ui::TLabel* videolabel;
  ui::TLabel* audiolabel;
  ui::TPanel* AudioPanel;
  ui::TLabel* Label5;
  ui::TPanel* MediaPanel;  // the player's controls
  ui::TButton* play;
  ui::TButton* pause;  // in the place of play, shown while playing
  ui::TButton* stop;
  ui::TTrackBar* Track;
  ui::TMediaPlayer* media;
  ui::TTimer* LengthTimer;  // the bar follows the player
  bool PictureShown = false;

  void playClick();
  void pauseClick();
  void stopClick();
  void trackChange();
  void LengthTimerTimer();
  void mediaNotify();
  void imageDblClick();
  // What plays stops and goes back to its start: the next question and both ends of the run.
  void StopMedia();

  // ---- Answering
  // Binds "Далее->" and the handlers of the answer panels and of their dialogs; the program
  // calls it once every window exists.
  void BindAnswerHandlers();
  // "Далее->": checks, scores and moves on.
  void Button1Click();
  void FindThemeIndex();
  // VB := the changes that the option of the shown multi-scale question makes.
  void LoadScaleDeltas(const rtl::AnsiString& optionText);
  // The end of the run, once: after the last answer (Normal) or when the whole test's time has
  // run out (TimeOut). Later calls and presses of the window's buttons change nothing.
  void FinishRun(run::EndKind kind);
  void VariantyClick();
  void VariantyDblClick();
  void MVDblClick();
  // Enter in an answer control acts as "Далее->".
  void AnswerKeyDown(int& key, ui::TShiftState shift);
  void upClick();
  void downClick();
  void vlistDblClick();
  void GalleryImageSelect(int index);
  void GalleryDblClick();
  void ImgDblClick();

 private:
  void SendQuestionMessage(char tag);
  // What the display reads before the panel is filled.
  struct QuestionKeys {
    rtl::AnsiString numberOtvet;
    rtl::AnsiString trueOtvet;
    rtl::AnsiString imgOtvet;
    rtl::AnsiString img;
  };
  void ShowCounter();
  void ClearShownQuestion();
  // The steps of a display after the test is loaded, from the keys on.
  void FillQuestion(const formats::TCryptMemIniFile& test, bool restoreScales,
                    bool runStart = false);
  void ReadCarriedKeys(const formats::TCryptMemIniFile& test, const rtl::AnsiString& section);
  void ShowQuestionText(const formats::TCryptMemIniFile& test, const rtl::AnsiString& section);
  QuestionKeys ReadQuestionKeys(const formats::TCryptMemIniFile& test,
                                const rtl::AnsiString& section);
  // Shows ttt and Label3 with a countdown's first value, which its first tick shows again: a
  // countdown is never seen blank, nor with the value of the one before it.
  void ShowCountdown(std::int64_t seconds);
  void StartQuestionCountdown(const formats::TCryptMemIniFile& test,
                              const rtl::AnsiString& section);
  void StartScales(const formats::TCryptMemIniFile& test);
  void FillAnswerPanel(const formats::TCryptMemIniFile& test, const rtl::AnsiString& section,
                       bool restoreScales, const QuestionKeys& keys);
  void ShowOnlyPanel(ui::TControl* panel);
  // The answer control of the shown panel that takes the keyboard; none for panels answered
  // with the mouse.
  ui::TControl* AnswerFocus() const;
  void FocusAnswer();
  // "NumberOtvet" as the number of options to list.
  int OptionCount(const rtl::AnsiString& numberOtvet);
  void BuildMediaArea();
  void HideMediaArea();
  void ShowPictureMedia(const rtl::AnsiString& file);
  void ShowSoundMedia(const rtl::AnsiString& file);
  void ShowVideoMedia(const rtl::AnsiString& file);
  // The decoded picture of a media item; empty for none or one that does not decode.
  static ui::TBitmap MediaPicture(const std::optional<run::MediaItem>& item);

  bool AnswerAccepted();
  void ScoreAnswer();
  void ScoreChoices();
  void ScoreGallery();
  void ScoreTypedAnswer();
  void ScorePhrase();
  void ScoreOrdering();
  void ScoreMatching();
  void ScoreArea();
  void ScoreScales();
  rtl::AnsiString ReadBallAndTheme(const formats::TCryptMemIniFile& test);
  void ReadTheme(const formats::TCryptMemIniFile& test);
  // What a line gives the question's theme: nothing in a run without themes.
  using ThemeAward = std::optional<run::ThemeAwards::Award>;
  ThemeAward ThemePoints(int points) const;
  ThemeAward ThemeBall(const rtl::AnsiString& ball) const;
  void JudgeWhole(bool right, const rtl::AnsiString& ball,
                  const std::function<rtl::AnsiString()>& wrongBoxText);
  // The question's line in the report, written with the points it gives its theme.
  void WriteQuestionLine(bool right, int percent, const rtl::AnsiString& points,
                         ThemeAward award = std::nullopt);
  void WriteSurveyLines(const rtl::AnsiString& numbers, const rtl::AnsiString& texts,
                        ThemeAward award = std::nullopt);
  void RecordAnswer(const std::vector<rtl::AnsiString>& items, bool record);
  void ShowOptionText(const ui::TCheckListBox& options);

  ShellProgram& program_;
  run::RunState& run_;
  run::ThemeAwards themeAwards_;
  bool scoring_ = false;  // a press of "Далее->" is being handled

  // ---- Countdowns (Unit3_timers.cpp)
 public:
  void TimerTimer();
  void TimervTimer();

 private:
  void ForceAnswer();
  bool forcing_ = false;  // the answer of a question whose time ran out is being filled in
};

}  // namespace shell
