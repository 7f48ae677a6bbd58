// Leaving the shell during a run: the confirmation, the exit password dialog, and the refused
// close box of the testing window.
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <string>

#include "support/run_fixture.h"
#include "support/wait.h"
#include "ui/application.h"
#include "ui/dialogs.h"
#include "windows/Unit6.h"
#include "windows/Unit9.h"

namespace shell::testing {
namespace {

std::string TwoQuestions(std::string_view questionKeys) {
  return "[Questions]\n" + std::string(questionKeys) +
         "[В1]\nVopros=Первый?\nNumberOtvet=2\n1=да\n2=нет\n"
         "[В2]\nVopros=Второй?\nNumberOtvet=1\n1=да\n";
}

struct ExitCase {
  const char* name;
  const char* password;  // "Parol" of the test; empty: none
  bool confirm;          // Yes to the confirmation
  const char* typed;     // into the password dialog; null: closed by its close box
  bool ends;
};

class ExitTest : public RunTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ExitTest, ExitButtonOfTheTestingWindow) {
  const ExitCase& c = GetParam();
  const std::string parol = *c.password ? "Parol=" + std::string(c.password) + "\n" : "";
  OpenAndStart(TwoQuestions(parol));
  TForm6& dialog = *program->Form6;
  dialog.pass->Text = "остаток"_a;
  const std::size_t boxes = dialogs->Boxes().size();
  const std::size_t modals = dialogs->ModalForms().size();
  bool dialogEmpty = false;
  dialogs->AnswerNext(c.confirm ? ui::BoxAnswer::Yes : ui::BoxAnswer::No);
  dialogs->OnNextModal([&](ui::TForm&) {
    dialogEmpty = dialog.pass->Text().empty();
    if (!c.typed) {
      dialog.Close();
      return;
    }
    dialog.pass->Text = rtl::FromUtf8(c.typed);
    QTest::keyClick(dialog.pass->Widget(), Qt::Key_Return);
    // Where the program would have ended, the test ends the dialog's loop itself; a wrong
    // password closes it.
    if (c.ends) dialog.Close();
  });
  form3().ExitButton->Click();

  ASSERT_EQ(dialogs->Boxes().size(), boxes + 1);
  const ui::testing::RecordedBox& box = dialogs->Boxes().back();
  EXPECT_EQ(box.owner, &form3());
  EXPECT_EQ(box.caption, "Quivora"_a);
  EXPECT_EQ(box.text, "Вы действительно хотите выйти из программы ?"_a);
  EXPECT_EQ(box.kind, ui::BoxKind::Question);
  const bool asked = c.confirm && *c.password;
  ASSERT_EQ(dialogs->ModalForms().size(), modals + (asked ? 1 : 0));
  if (asked) {
    EXPECT_EQ(dialogs->ModalForms().back(), &dialog);
    EXPECT_TRUE(dialogEmpty);
  }
  EXPECT_EQ(endCode, c.ends ? std::optional<int>(0) : std::nullopt);
  if (!c.ends) {
    EXPECT_FALSE(dialog.Visible());
    EXPECT_TRUE(form3().Visible());
    EXPECT_EQ(Counter(), "Вопрос № 1   из   2");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExitTest,
    ::testing::Values(ExitCase{"no password, yes", "", true, "", true},
                      ExitCase{"no password, no", "", false, "", false},
                      ExitCase{"password, no", "Секрет", false, "Секрет", false},
                      ExitCase{"right password", "Секрет", true, "Секрет", true},
                      ExitCase{"other case", "Секрет", true, "секрет", false},
                      ExitCase{"trailing blank", "Секрет", true, "Секрет ", false},
                      ExitCase{"dialog closed", "Секрет", true, nullptr, false}),
    [](const auto& info) {
      std::string name;
      for (char ch : std::string(info.param.name)) name += std::isalnum(ch) ? ch : '_';
      return name;
    });

TEST_F(RunTest, BeforeTheRunTheExitAsksForNoPassword) {
  Open(TwoQuestions("Parol=Секрет\n"));
  dialogs->AnswerNext(ui::BoxAnswer::Yes);
  const std::size_t modals = dialogs->ModalForms().size();
  form2().Button2->Click();
  EXPECT_EQ(dialogs->Boxes().back().owner, &form2());
  EXPECT_EQ(dialogs->ModalForms().size(), modals);
  EXPECT_EQ(endCode, 0);
}

// The start password and the exit password show each typed character as "*".
TEST_F(RunTest, PasswordFieldsShowEachTypedCharacterAsAStar) {
  auto typeInto = [](ui::TEdit& field, const char* typedUtf8) {
    auto* line = static_cast<QLineEdit*>(field.Widget());
    // Key by key with its text, Cyrillic letters too.
    for (const QChar c : QString::fromUtf8(typedUtf8)) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QApplication::sendEvent(line, &press);
    }
    return line->displayText().toStdString();
  };
  std::string startShown, exitShown;
  dialogs->OnNextModal([&](ui::TForm&) {
    startShown = typeInto(*program->Form9->pass, "вход 1");
    QTest::keyClick(program->Form9->pass->Widget(), Qt::Key_Return);
  });
  Open(TwoQuestions("PassTest=вход 1\nParol=выход\n"));
  ASSERT_TRUE(form2().Visible());
  form2().fio->Text = "Иванов"_a;
  form2().group->Text = "11А"_a;
  form2().Button1->Click();
  ASSERT_TRUE(form3().Visible());
  dialogs->AnswerNext(ui::BoxAnswer::Yes);
  dialogs->OnNextModal([&](ui::TForm& form) {
    exitShown = typeInto(*program->Form6->pass, "выход!");
    form.Close();
  });
  form3().ExitButton->Click();
  EXPECT_EQ(startShown, "******");
  EXPECT_EQ(exitShown, "******");
}

TEST_F(RunTest, TestingWindowRefusesItsCloseBox) {
  OpenAndStart(TwoQuestions("Parol=Секрет\n"));
  const std::size_t boxes = dialogs->Boxes().size();
  form3().Close();
  EXPECT_TRUE(form3().Visible());
  EXPECT_EQ(dialogs->Boxes().size(), boxes);
  EXPECT_FALSE(endCode.has_value());
}

TEST_F(RunTest, ProtocolWindowIsLeftByItsExitButtonWithThePasswordAndNotByItsCloseBox) {
  OpenAndStart(TwoQuestions("Parol=Секрет\n"));
  AnswerFirstOptions();
  ASSERT_TRUE(form4().Visible());
  form4().Close();
  EXPECT_TRUE(form4().Visible());
  for (const char* typed : {"секрет", "Секрет"}) {
    SCOPED_TRACE(typed);
    LeaveWithPassword(*form4().exitbutton, typed);
    EXPECT_EQ(dialogs->Boxes().back().owner, &form4());
    EXPECT_EQ(endCode.has_value(), std::string(typed) == "Секрет");
  }
}

// A run with an exit password whose time runs out while the taker is leaving it: the whole
// test's, or the last question's, whose "Далее->" ends the run.
struct RunningOut {
  const char* name;
  const char* timeKeys;          // of [Questions]
  const char* lastQuestionKeys;  // of the last question
  bool wholeTest;
  friend void PrintTo(const RunningOut& r, std::ostream* out) { *out << r.name; }
};

class TimeOutWhileLeavingTest : public RunTest, public ::testing::WithParamInterface<RunningOut> {
 protected:
  void SetUp() override {
    RunTest::SetUp();
    OpenAndStart("[Questions]\nParol=Секрет\n" + std::string(GetParam().timeKeys) +
                 "[В1]\nVopros=Первый?\nNumberOtvet=2\n1=да\n2=нет\n" +
                 GetParam().lastQuestionKeys);
  }
  void RunOutTheTime() {
    ui::TTimer& countdown = GetParam().wholeTest ? *form3().Timer : *form3().Timerv;
    for (int tick = 0; tick < 61 && !state().RunFinished; ++tick) countdown.Tick();
    ASSERT_TRUE(state().RunFinished);
    // Once the loop of the end's caller has given way, no modal window may be left: one that
    // is would block the protocol window, and is closed here so that the test goes on.
    QTimer::singleShot(0, [this] {
      lookedForALeftWindow_ = true;
      leftOpen_ = QApplication::activeModalWidget();
      if (leftOpen_ == program->Form6->Widget())
        program->Form6->Close();
      else if (auto* box = qobject_cast<QDialog*>(leftOpen_))
        box->reject();
    });
  }
  // The protocol window after the end: shown alone, and a click on one of its lines, as the
  // window system delivers it, reaches it.
  void ExpectTheProtocolWindowInUse() {
    ASSERT_TRUE(ui::testing::ProcessEventsUntil([this] { return lookedForALeftWindow_; }));
    EXPECT_EQ(leftOpen_, nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(endCode.has_value());
    EXPECT_FALSE(form3().Visible());
    EXPECT_FALSE(program->Form6->Visible());
    ASSERT_TRUE(form4().Visible());
    form4().pages->ActivePage = form4().TabSheet2;
    auto* list = static_cast<QListWidget*>(form4().Report->Widget());
    ASSERT_TRUE(ui::testing::ProcessEventsUntil([list] {
      return list->isVisible() && list->window()->windowHandle()->isExposed() &&
             list->viewport()->rect().contains(list->visualItemRect(list->item(2)));
    }));
    const QPoint line =
        list->viewport()->mapTo(list->window(), list->visualItemRect(list->item(2)).center());
    QTest::mouseClick(list->window()->windowHandle(), Qt::LeftButton, {}, line);
    EXPECT_EQ(form4().Report->ItemIndex(), 2);
  }

 private:
  bool lookedForALeftWindow_ = false;
  QWidget* leftOpen_ = nullptr;
};

TEST_P(TimeOutWhileLeavingTest, TheEndClosesTheExitConfirmation) {
  // The taker would answer Yes, but the box is gone by then.
  dialogs->AnswerNext(ui::BoxAnswer::Yes);
  std::size_t openAfterEnd = 1;
  dialogs->OnNextBox([&] {
    RunOutTheTime();
    openAfterEnd = dialogs->OpenBoxes();
  });
  const std::size_t modals = dialogs->ModalForms().size();
  form3().ExitButton->Click();
  EXPECT_EQ(openAfterEnd, 0u);
  EXPECT_TRUE(dialogs->Boxes().back().closedUnanswered);
  EXPECT_EQ(dialogs->ModalForms().size(), modals);
  ExpectTheProtocolWindowInUse();
}

TEST_P(TimeOutWhileLeavingTest, TheEndClosesTheExitPasswordWindow) {
  dialogs->AnswerNext(ui::BoxAnswer::Yes);
  dialogs->OnNextModal([&](ui::TForm&) { RunOutTheTime(); });
  form3().ExitButton->Click();
  EXPECT_EQ(dialogs->ModalForms().back(), program->Form6.get());
  ExpectTheProtocolWindowInUse();
}

TEST_P(TimeOutWhileLeavingTest, TheEndClosesARealConfirmationBox) {
  ui::Application->SetDialogs(ui::MakeQtDialogService());
  dialogs = nullptr;
  // Runs inside the box's own loop.
  QTimer::singleShot(0, [this] {
    ASSERT_NE(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()), nullptr);
    RunOutTheTime();
  });
  form3().ExitButton->Click();
  ExpectTheProtocolWindowInUse();
}

INSTANTIATE_TEST_SUITE_P(
    Countdowns, TimeOutWhileLeavingTest,
    ::testing::Values(RunningOut{"WholeTest", "GeneralTime=da\nTime=1\n", "", true},
                      RunningOut{"LastQuestion", "GeneralTime=net\n", "Time=1\n", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace shell::testing
