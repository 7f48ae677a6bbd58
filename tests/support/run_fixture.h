// What the run-start tests share: a test written from INI text, opened from the test list,
// started from the personal-data window, and a loopback listener in the server's place.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "net/unique_fd.h"
#include "support/lists.h"
#include "support/shell_fixture.h"
#include "ui/stdctrls.h"
#include "windows/Unit2.h"
#include "windows/Unit3.h"
#include "windows/Unit4.h"

namespace shell::testing {

class RunTest : public ShellTest {
 protected:
  void SetUp() override;
  // Base/A/t.qv from INI text in UTF-8; the program started and the test opened from the list.
  void Open(std::string_view iniUtf8);
  // Open, then the name and the group entered and "Начать тестирование" pressed.
  void OpenAndStart(std::string_view iniUtf8, std::string_view name = "Иванов",
                    std::string_view group = "11А");
  // The shell on the built demo, its results folder beside the program as the demo has it, and
  // a run of the demo test at path (as the list shows it) started as a pupil would: the
  // instruction read, the personal data entered.
  void StartDemoRun(std::string_view path);
  // Ticks the first option of every question left and presses "Далее->" each time.
  void AnswerFirstOptions();
  // Presses an exit button, confirms the leave and types the password into the exit password
  // window; where the program would have ended, the window's loop is ended by the test.
  void LeaveWithPassword(ui::TButton& exitButton, std::string_view typedUtf8);
  // settings.ini naming a loopback listener, which the next opened test sends to.
  void ListenForMessages();
  // Every line received so far, each as sent (CR LF included), up to a closing marker that
  // this call sends itself.
  std::vector<std::string> ReceivedMessages();

  // A picture file in the test's media folder.
  void WritePicture(const std::string& name, int width, int height);

  TForm2& form2() const { return *program->Form2; }
  TForm3& form3() const { return *program->Form3; }
  TForm4& form4() const { return *program->Form4; }
  run::RunState& state() const { return program->State; }
  // The caption of LNumber and the lines of vopros, in UTF-8.
  std::string Counter() const;
  std::vector<std::string> QuestionLines() const;
  // The one answer panel shown; null when none or several are.
  ui::TControl* ShownPanel() const;

 private:
  net::UniqueFd listener_;
  std::uint16_t port_ = 0;
};

// A run in the Russian locale (the grade's decimal comma) at a fixed moment,
// 15.12.2026 10:05:33.
class DatedRunTest : public RunTest {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// Ticks the first option of a check list as the taker does: selects it, then the space bar.
void TickFirstOption(ui::TCheckListBox& options);

// Puts some answer on the panel of the shown question: the first option ticked, a typed text
// or word, every key matched to the first row, the first picture chosen, a point of the area.
void PutSomeAnswer(ShellProgram& program);

using support::Utf8Lines;

// A moment of local time, for the clock source.
std::chrono::system_clock::time_point LocalTime(int year, int month, int day, int hour, int minute,
                                                int second);

}  // namespace shell::testing
