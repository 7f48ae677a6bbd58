// The keyboard after every box and modal window of a run, on a real window manager: once a box
// is closed with Enter or Escape, a key typed as a user types it reaches the field of the
// window below. The windows keep off the taskbar, which is what makes window managers leave
// the keyboard with no window.
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QWidget>

#include <X11/keysym.h>

#include <functional>
#include <memory>
#include <string>

#include "support/desktop.h"
#include "support/run_fixture.h"
#include "ui/application.h"
#include "ui/dialogs.h"
#include "windows/Unit12.h"
#include "windows/Unit6.h"

namespace shell::testing {
namespace {

constexpr int kBound = 30000;  // ms

std::string TextOf(const ui::TControl& field) {
  return static_cast<const QLineEdit*>(field.Widget())->text().toStdString();
}

// Three questions with a typed answer, after the given [Questions] keys.
std::string TypedQuestions(std::string_view keys) {
  return "[Questions]\n" + std::string(keys) +
         "[В1]\nVopros=Столица?\nTypeOtvet=1\nKeyBoard=Москва\n"
         "[В2]\nVopros=Река?\nTypeOtvet=1\nKeyBoard=Волга\n"
         "[В3]\nVopros=Гора?\nTypeOtvet=1\nKeyBoard=Эльбрус\n";
}

class FocusTest : public RunTest {
 protected:
  static void SetUpTestSuite() { desktop_ = std::make_unique<ui::testing::Desktop>(); }
  static void TearDownTestSuite() { desktop_.reset(); }

  void SetUp() override {
    RunTest::SetUp();
    // The boxes as the user gets them.
    ui::Application->SetDialogs(ui::MakeQtDialogService());
    dialogs = nullptr;
  }

  static void Type(unsigned long keysym) { desktop_->Type(keysym); }
  static bool HasKeyboard(const ui::TControl& field) {
    return desktop_->HasKeyboard(field.Widget());
  }
  static bool BoxHasKeyboard() {
    return desktop_->HoldsKeyboard(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()));
  }

  // The letter typed now lands in field, which has the keyboard.
  static void ExpectTypedInto(const ui::TControl& field) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return HasKeyboard(field); }, kBound))
        << "no window has the keyboard";
    const std::string before = TextOf(field);
    Type(XK_x);
    EXPECT_TRUE(QTest::qWaitFor([&] { return TextOf(field) == before + "x"; }, kBound))
        << TextOf(field);
  }

  // Closes the next message box, once it has the keyboard, with key.
  static std::unique_ptr<ui::testing::WhenReady> CloseNextBoxWith(unsigned long key) {
    return std::make_unique<ui::testing::WhenReady>(BoxHasKeyboard, [key] { Type(key); });
  }

  static std::unique_ptr<ui::testing::Desktop> desktop_;
};

std::unique_ptr<ui::testing::Desktop> FocusTest::desktop_;

TEST_F(FocusTest, AfterTheEmptyFieldWarning) {
  for (unsigned long key : {XK_Return, XK_Escape}) {
    SCOPED_TRACE(key == XK_Return ? "Enter" : "Escape");
    Open(TypedQuestions(""));
    form2().group->Text = "11А"_a;
    form2().fio->SetFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return HasKeyboard(*form2().fio); }, kBound));
    const auto close = CloseNextBoxWith(key);
    form2().Button1->Click();
    EXPECT_TRUE(close->Done());
    EXPECT_FALSE(form3().Visible());
    ExpectTypedInto(*form2().fio);
    TearDown();
    SetUp();
  }
}

TEST_F(FocusTest, AfterTheRightOrWrongBox) {
  OpenAndStart(TypedQuestions("ON=1\n"));
  ExpectTypedInto(*form3().otvet);  // a wrong answer, "x"
  for (unsigned long key : {XK_Return, XK_Escape}) {
    SCOPED_TRACE(key == XK_Return ? "Enter" : "Escape");
    const int next = state().CurIndex + 1;
    const auto close = CloseNextBoxWith(key);
    form3().Next->Click();
    EXPECT_TRUE(close->Done());
    ASSERT_EQ(state().CurIndex, next);
    ExpectTypedInto(*form3().otvet);
  }
}

TEST_F(FocusTest, AfterTheExitConfirmationAndTheExitPassword) {
  OpenAndStart(TypedQuestions("Parol=секрет\n"));
  ExpectTypedInto(*form3().otvet);
  {
    // Escape answers No.
    const auto close = CloseNextBoxWith(XK_Escape);
    form3().ExitButton->Click();
    EXPECT_TRUE(close->Done());
    EXPECT_FALSE(program->Form6->Visible());
    ExpectTypedInto(*form3().otvet);
  }
  // Enter answers Yes; a wrong password typed into the password window and Enter close it.
  TForm6& password = *program->Form6;
  const auto confirm = CloseNextBoxWith(XK_Return);
  ui::testing::WhenReady wrongPassword(
      [&] { return password.Visible() && HasKeyboard(*password.pass); },
      [] {
        Type(XK_q);
        Type(XK_Return);
      });
  form3().ExitButton->Click();
  EXPECT_TRUE(confirm->Done());
  EXPECT_TRUE(wrongPassword.Done());
  EXPECT_FALSE(password.Visible());
  EXPECT_FALSE(endCode.has_value());
  ExpectTypedInto(*form3().otvet);
}

TEST_F(FocusTest, AfterTheInstructionWindow) {
  Open(TypedQuestions("Ins=Прочитайте#вопросы\n"));
  ASSERT_TRUE(form2().Button3->Visible());
  form2().fio->SetFocus();
  ExpectTypedInto(*form2().fio);
  TForm12& instruction = *program->Form12;
  // Its button "Закрыть" pressed with Enter.
  ui::testing::WhenReady close(
      [&] { return instruction.Visible() && instruction.Widget()->isActiveWindow(); },
      [&] {
        instruction.closebutton->SetFocus();
        Type(XK_Return);
      });
  form2().Button3->Click();
  EXPECT_TRUE(close.Done());
  EXPECT_FALSE(instruction.Visible());
  ExpectTypedInto(*form2().fio);
}

}  // namespace
}  // namespace shell::testing
