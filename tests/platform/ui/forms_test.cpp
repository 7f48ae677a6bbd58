/*
 * Tests the form layer against a scripted dialog service, with a few cases at the end on the real
 * Qt dialog service, timers and screenshots. In each FormsTest case, SetUp installs the scripted
 * service and keeps a pointer to it. A script given to OnNextModal runs inside the next ShowModal,
 * and what it does (typing, clicking, ticking a timer, hiding the form) decides how that modal
 * loop ends. The service records every modal form and box, so after ShowModal returns the case
 * reads back who raised what. With no script, a modal form ends at once with mrCancel.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "support/screenshot.h"
#include "support/scripted_dialogs.h"
#include "support/test_application.h"
#include "support/wait.h"
#include "ui/forms.h"
#include "ui/stdctrls.h"
#include "ui/timer.h"

namespace {

using ui::testing::InstallScriptedDialogs;
using ui::testing::ProcessEventsAlreadyDue;
using ui::testing::ProcessEventsUntil;
using ui::testing::TestApplication;

class FormsTest : public ::testing::Test {
 protected:
  // InstallScriptedDialogs returns the service it installed; the pointer is used both to script
  // modal forms and to read what they recorded.
  void SetUp() override { dialogs_ = &InstallScriptedDialogs(); }
  ui::testing::ScriptedDialogs* dialogs_ = nullptr;
};

// A small password window, as the programs write theirs.
class PasswordForm : public ui::TForm {
 public:
  // Builds the window in code: a masked edit and an accept button whose click goes to
  // Button1Click.
  PasswordForm() {
    Caption = "Блокировка паролем"_a;
    // bsSingle pins the size, as FixedBorderKeepsTheSize shows, so SetBounds below is the final
    // size.
    BorderStyle = ui::bsSingle;
    Position = ui::poScreenCenter;
    SetBounds(0, 0, 300, 120);
    pass = Add<ui::TEdit>();
    pass->SetBounds(10, 10, 200, 21);
    pass->PasswordChar = '*';
    Button1 = Add<ui::TButton>();
    Button1->SetBounds(10, 50, 90, 25);
    Button1->Caption = "Принять"_a;
    Button1->OnClick = [this] { Button1Click(); };
  }
  // A wrong password raises a warning box through the application's dialog service and leaves the
  // loop running; the right one sets ModalResult to mrOk, which ends ShowModal.
  void Button1Click() {
    if (pass->Text() != "secret")
      ui::Application->Dialogs().MessageBox(this, "Неверный пароль"_a, "Quivora"_a,
                                            ui::BoxKind::Warning);
    else
      ModalResult = ui::mrOk;
  }
  ui::TEdit* pass;
  ui::TButton* Button1;
};

// The script runs inside ShowModal: a wrong password gives exactly one recorded warning box owned
// by the form, then the right one ends the loop with mrOk.
TEST_F(FormsTest, ScriptedServiceRecordsABoxRaisedInsideAModalForm) {
  PasswordForm form;
  dialogs_->OnNextModal([](ui::TForm& shown) {
    auto& f = static_cast<PasswordForm&>(shown);
    QTest::keyClicks(f.pass->Widget(), "wrong");
    QTest::mouseClick(f.Button1->Widget(), Qt::LeftButton);
    // Assigning Text replaces the typed "wrong"; typing "secret" would append to it instead.
    f.pass->Text = "secret"_a;
    QTest::mouseClick(f.Button1->Widget(), Qt::LeftButton);
  });

  EXPECT_EQ(form.ShowModal(), ui::mrOk);

  ASSERT_EQ(dialogs_->ModalForms().size(), 1u);
  EXPECT_EQ(dialogs_->ModalForms()[0], &form);
  ASSERT_EQ(dialogs_->Boxes().size(), 1u);
  const auto& box = dialogs_->Boxes()[0];
  EXPECT_EQ(box.owner, &form);
  EXPECT_EQ(box.caption, "Quivora"_a);
  EXPECT_EQ(box.text, "Неверный пароль"_a);
  EXPECT_EQ(box.kind, ui::BoxKind::Warning);
  // Once ShowModal has returned, the form is hidden again.
  EXPECT_FALSE(form.Visible());
}

// Tick delivers OnTimer only while Enabled; Close from inside the loop ends it, and with no
// ModalResult set the result is mrCancel.
TEST_F(FormsTest, TimerTickInsideShowModalClosesTheForm) {
  ui::TForm form;
  auto* timer = form.Add<ui::TTimer>();
  timer->OnTimer = [&] { form.Close(); };
  dialogs_->OnNextModal([&](ui::TForm&) {
    timer->Tick();  // disabled: no tick
    EXPECT_TRUE(form.Visible());
    timer->Enabled = true;
    timer->Tick();
  });
  EXPECT_EQ(form.ShowModal(), ui::mrCancel);
  EXPECT_FALSE(form.Visible());
}

// A real 1 ms Qt timer must fire while ShowModal's own loop runs; more than three ticks may arrive
// before the loop sees the result, hence EXPECT_GE.
TEST_F(FormsTest, RealTimerTicksArriveInsideTheModalLoop) {
  ui::TForm form;
  auto* timer = form.Add<ui::TTimer>();
  timer->Interval = 1;
  int ticks = 0;
  timer->OnTimer = [&] {
    // The equality sets the result only on the third tick; any later tick just counts.
    if (++ticks == 3) form.ModalResult = ui::mrOk;
  };
  dialogs_->OnNextModal([&](ui::TForm&) { timer->Enabled = true; });
  EXPECT_EQ(form.ShowModal(), ui::mrOk);
  EXPECT_GE(ticks, 3);
}

TEST_F(FormsTest, OnCloseCanRefuseTheCloseBoxAndTheModalResult) {
  ui::TForm form;
  bool allow = false;
  int asked = 0;
  form.OnClose = [&](ui::TCloseAction& action) {
    ++asked;
    // caNone keeps the form open; OnClose is asked once per attempt, so two close-box clicks give
    // asked == 2.
    if (!allow) action = ui::caNone;
  };
  form.Show();
  form.Widget()->close();  // the close box
  EXPECT_TRUE(form.Visible());
  allow = true;
  form.Widget()->close();
  EXPECT_FALSE(form.Visible());
  EXPECT_EQ(asked, 2);

  // Modal: the first result is refused and the loop goes on; the second one ends it.
  asked = 0;
  bool visibleWhenAskedAgain = false;
  form.OnClose = [&](ui::TCloseAction& action) {
    if (++asked == 1) {
      action = ui::caNone;
      // The refusal keeps the modal loop going; the posted call sets ModalResult again from the
      // event queue, which asks OnClose a second time, and while that second ask runs the form is
      // still visible.
      ui::Application->Post([&] { form.ModalResult = ui::mrOk; });
    } else {
      visibleWhenAskedAgain = form.Visible();
    }
  };
  // The script sets only the first result; the second comes from the call posted above.
  dialogs_->OnNextModal([&](ui::TForm&) { form.ModalResult = ui::mrOk; });
  EXPECT_EQ(form.ShowModal(), ui::mrOk);
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(visibleWhenAskedAgain);
}

// Hide inside the loop ends it; no ModalResult was set, so the result is mrCancel.
TEST_F(FormsTest, HidingAModalFormEndsItsLoop) {
  ui::TForm form;
  dialogs_->OnNextModal([](ui::TForm& shown) { shown.Hide(); });
  EXPECT_EQ(form.ShowModal(), ui::mrCancel);
}

// With no script the modal form is closed at once, but it is still recorded.
TEST_F(FormsTest, UnscriptedModalFormIsClosedAtOnce) {
  ui::TForm form;
  EXPECT_EQ(form.ShowModal(), ui::mrCancel);
  EXPECT_EQ(dialogs_->ModalForms().size(), 1u);
}

TEST_F(FormsTest, EnterPressesTheDefaultButtonUnlessAKeyHandlerDropsIt) {
  ui::TForm form;
  auto* edit = form.Add<ui::TEdit>();
  auto* ok = form.Add<ui::TButton>();
  ok->Default = true;
  int presses = 0;
  ok->OnClick = [&] { ++presses; };
  form.Show();
  edit->SetFocus();

  QTest::keyClick(edit->Widget(), Qt::Key_Return);
  EXPECT_EQ(presses, 1);

  edit->OnKeyDown = [](int& key, ui::TShiftState) {
    // Zeroing the key drops it before the default button sees it, so presses stays at 1.
    if (key == ui::VK_RETURN) key = 0;
  };
  QTest::keyClick(edit->Widget(), Qt::Key_Return);
  EXPECT_EQ(presses, 1);

  ok->Visible = false;
  // The handler is removed, so the button's hidden state is the only thing keeping presses at 1.
  edit->OnKeyDown = nullptr;
  QTest::keyClick(edit->Widget(), Qt::Key_Return);
  EXPECT_EQ(presses, 1);  // a hidden default button is not pressed
}

// A one-pixel slack is allowed because an odd size difference can't be split evenly: a 1365-wide
// screen and a 200-wide form leave 582.5 on each side.
TEST_F(FormsTest, ScreenCentredFormIsCentredWhenShown) {
  ui::TForm form;
  form.Position = ui::poScreenCenter;
  form.SetBounds(0, 0, 200, 100);
  form.Show();
  QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  QRect placed = form.Widget()->geometry();
  EXPECT_LE(std::abs(placed.center().x() - screen.center().x()), 1);
  EXPECT_LE(std::abs(placed.center().y() - screen.center().y()), 1);
}

// bsSingle sets both minimum and maximum to the bounds; on a sizeable form the constraints win
// over a smaller SetBounds. MinWidth bounds the outer width (100 becomes 459) and MinHeight bounds
// the client height (315).
TEST_F(FormsTest, FixedBorderKeepsTheSizeAndConstraintsBoundASizeableOne) {
  ui::TForm fixed;
  fixed.BorderStyle = ui::bsSingle;
  fixed.SetBounds(0, 0, 300, 200);
  EXPECT_EQ(fixed.Widget()->minimumSize(), QSize(300, 200));
  EXPECT_EQ(fixed.Widget()->maximumSize(), QSize(300, 200));

  ui::TForm sizeable;
  sizeable.Constraints->MinWidth = 459;
  sizeable.Constraints->MinHeight = 315;
  sizeable.SetBounds(0, 0, 100, 100);
  EXPECT_EQ(sizeable.Width(), 459);
  EXPECT_EQ(sizeable.ClientHeight(), 315);
}

// From 400x300 to 500x400: top keeps y 0 and height 50, bottom sits at 400 - 40 = 360, and the
// memo gets 400 - 50 - 40 = 310. The button started 400 - 300 - 90 = 10 from the panel's right
// edge; anchored right in a 500-wide panel, its Left is 500 - 10 - 90 = 400.
TEST_F(FormsTest, AlignedAndAnchoredControlsFollowTheForm) {
  ui::TForm form;
  form.SetBounds(0, 0, 400, 300);
  auto* top = form.Add<ui::TPanel>();
  top->Height = 50;
  top->Align = ui::alTop;
  auto* bottom = form.Add<ui::TPanel>();
  bottom->Height = 40;
  bottom->Align = ui::alBottom;
  auto* client = form.Add<ui::TMemo>();
  client->Align = ui::alClient;
  auto* next = bottom->Add<ui::TButton>();
  next->SetBounds(300, 5, 90, 25);
  next->Anchors = ui::akTop | ui::akRight;
  form.Show();

  form.Width = 500;
  form.Height = 400;
  // The new size takes effect through the event queue, so the checks wait for it first.
  ASSERT_TRUE(ProcessEventsUntil([&] { return form.Widget()->size() == QSize(500, 400); }));

  EXPECT_EQ(top->Widget()->geometry(), QRect(0, 0, 500, 50));
  EXPECT_EQ(bottom->Widget()->geometry(), QRect(0, 360, 500, 40));
  EXPECT_EQ(client->Widget()->geometry(), QRect(0, 50, 500, 310));
  EXPECT_EQ(next->Left(), 400);  // kept 10 pixels from the right edge
}

TEST_F(FormsTest, BorderWidthKeepsAlignedControlsOffTheEdgesAndConstraintsBoundAControl) {
  ui::TForm form;
  form.BorderWidth = 5;
  form.SetBounds(0, 0, 400, 300);
  auto* top = form.Add<ui::TPanel>();
  top->Height = 50;
  top->Align = ui::alTop;
  auto* client = form.Add<ui::TPanel>();
  client->Align = ui::alClient;
  auto* right = client->Add<ui::TPanel>();
  right->Width = 300;
  right->Align = ui::alRight;
  auto* rest = client->Add<ui::TMemo>();
  rest->Constraints->MinWidth = 120;
  rest->Constraints->MinHeight = 250;
  rest->Align = ui::alClient;
  form.Show();
  ASSERT_TRUE(ProcessEventsAlreadyDue());

  // BorderWidth 5 leaves 390x290 inside: top at (5,5) and 390 wide, client below it at y 55 with
  // 290 - 50 = 240 of height, and the right panel at 390 - 300 = 90 inside client.
  EXPECT_EQ(top->Widget()->geometry(), QRect(5, 5, 390, 50));
  EXPECT_EQ(client->Widget()->geometry(), QRect(5, 55, 390, 240));
  // The border is the form's alone; 90 x 240 is left, the memo keeps 120 x 250.
  EXPECT_EQ(right->Widget()->geometry(), QRect(90, 0, 300, 240));
  EXPECT_EQ(rest->Widget()->geometry(), QRect(0, 0, 120, 250));
}

TEST_F(FormsTest, QtStandardButtonsReadInRussian) {
  // Called first so the application, with whatever translators it sets up, exists before translate
  // is asked.
  TestApplication();
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QString::fromUtf8("&Да"));
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&No"), QString::fromUtf8("&Нет"));
}

}  // namespace

namespace {

// The real Qt service: a zero-delay timer fires once the box's modal loop is running, reads the
// box and clicks Yes. The markup is expected back unchanged, because the box uses plain text.
TEST(QtDialogs, MessageBoxShowsPlainTextWithRussianButtonsAndGivesTheAnswer) {
  ui::testing::TestApplication();
  ui::Application->SetDialogs(ui::MakeQtDialogService());
  QString shownText, shownTitle;
  QStringList buttons;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    shownText = box->text();
    shownTitle = box->windowTitle();
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    for (QAbstractButton* b : box->buttons()) buttons << b->text().remove(QChar('&'));
    // Clicking Yes ends the box's loop, so MessageBox returns BoxAnswer::Yes.
    box->button(QMessageBox::Yes)->click();
  });
  ui::BoxAnswer answer = ui::Application->Dialogs().MessageBox(nullptr, "Завершить <b>тест</b>?"_a,
                                                               "Quivora"_a, ui::BoxKind::Question);
  // Puts the scripted service back, so cases run after this one do not open real boxes.
  ui::testing::InstallScriptedDialogs();

  EXPECT_EQ(answer, ui::BoxAnswer::Yes);
  EXPECT_EQ(shownText, QString::fromUtf8("Завершить <b>тест</b>?"));
  EXPECT_EQ(shownTitle, QStringLiteral("Quivora"));
  // Sorting keeps the check independent of the order in which the box lays out its buttons.
  buttons.sort();
  EXPECT_EQ(buttons, (QStringList{QString::fromUtf8("Да"), QString::fromUtf8("Нет")}));
}

// Ticks of a 1 ms timer arrive only while ProcessMessages runs events; once the timer is disabled,
// Tick delivers nothing more.
TEST(Timers, TicksArriveInsideProcessMessages) {
  ui::testing::TestApplication();
  ui::TTimer timer;
  int ticks = 0;
  timer.OnTimer = [&] { ++ticks; };
  timer.Interval = 1;
  timer.Enabled = true;
  ASSERT_TRUE(rtl::testing::PollUntil([&] {
    ui::Application->ProcessMessages();
    return ticks >= 2;
  }));
  timer.Enabled = false;
  timer.Tick();
  EXPECT_EQ(ticks, 2);
}

// The saved picture has the form's own size, 240x120.
TEST(Screenshots, AFormIsSavedAsAPictureOfItsSize) {
  ui::testing::TestApplication();
  ui::TForm form;
  form.SetBounds(0, 0, 240, 120);
  auto* label = form.Add<ui::TLabel>();
  label->SetBounds(10, 10, 0, 0);
  label->Caption = "Тестовая оболочка"_a;
  QTemporaryDir dir;
  std::string path = dir.path().toStdString() + "/form.png";
  ASSERT_TRUE(ui::testing::SaveScreenshot(form, path));
  QImage saved(QString::fromStdString(path));
  EXPECT_EQ(saved.size(), QSize(240, 120));
}

}  // namespace
