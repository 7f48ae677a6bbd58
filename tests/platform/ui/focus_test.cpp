// The keyboard after a box, a file dialog or a modal form of the dialog service, on a real
// window manager: the window below, kept off the taskbar as the programs keep theirs, holds
// the keyboard again once it has closed, and a key typed as a user types it lands in its field.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>

#include <X11/keysym.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "support/desktop.h"
#include "support/test_application.h"
#include "ui/application.h"
#include "ui/dialogs.h"
#include "ui/forms.h"
#include "ui/stdctrls.h"

namespace {

constexpr int kBound = 30000;  // ms

struct FocusCase {
  const char* name;
  std::function<void(ui::TForm& owner)> open;  // returns once the box has closed
  unsigned long closeKey;
  friend void PrintTo(const FocusCase& c, std::ostream* out) { *out << c.name; }
};

class FocusTest : public ::testing::TestWithParam<FocusCase> {
 protected:
  static void SetUpTestSuite() {
    ui::testing::TestApplication();
    ui::Application->SetDialogs(ui::MakeQtDialogService());
    desktop_ = std::make_unique<ui::testing::Desktop>();
  }
  static void TearDownTestSuite() { desktop_.reset(); }

  static std::unique_ptr<ui::testing::Desktop> desktop_;
};

std::unique_ptr<ui::testing::Desktop> FocusTest::desktop_;

// The modal window open now: a box, a file dialog or a form.
QWidget* OpenModal() { return QApplication::activeModalWidget(); }

TEST_P(FocusTest, TheWindowBelowHasTheKeyboardAgain) {
  ui::TForm form;
  form.Caption = "Окно"_a;
  form.Position = ui::poScreenCenter;
  form.SetBounds(0, 0, 300, 120);
  auto* edit = form.Add<ui::TEdit>();
  edit->SetBounds(10, 10, 200, 21);
  form.OnActivate = [&] { form.HideTaskbarButton(); };
  form.Show();
  edit->SetFocus();
  auto* line = static_cast<QLineEdit*>(edit->Widget());
  ASSERT_TRUE(QTest::qWaitFor([&] { return desktop_->HasKeyboard(line); }, kBound));

  const FocusCase& c = GetParam();
  ui::testing::WhenReady close([] { return desktop_->HoldsKeyboard(OpenModal()); },
                               [&] { desktop_->Type(c.closeKey); });
  c.open(form);
  EXPECT_TRUE(close.Done());

  ASSERT_TRUE(QTest::qWaitFor([&] { return desktop_->HasKeyboard(line); }, kBound))
      << "no window has the keyboard";
  desktop_->Type(XK_x);
  EXPECT_TRUE(QTest::qWaitFor([&] { return line->text() == "x"; }, kBound))
      << line->text().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, FocusTest,
    ::testing::Values(FocusCase{"WarningClosedWithEscape",
                                [](ui::TForm& owner) {
                                  ui::Application->Dialogs().MessageBox(
                                      &owner, "Внимание"_a, "Quivora"_a, ui::BoxKind::Warning);
                                },
                                XK_Escape},
                      FocusCase{"QuestionAnsweredWithEnter",
                                [](ui::TForm& owner) {
                                  ui::Application->Dialogs().MessageBox(
                                      &owner, "Выйти?"_a, "Quivora"_a, ui::BoxKind::Question);
                                },
                                XK_Return},
                      FocusCase{"MessageDialogClosedWithEnter",
                                [](ui::TForm&) {
                                  ui::Application->Dialogs().MessageDlg("Готово"_a,
                                                                        ui::BoxKind::Information);
                                },
                                XK_Return},
                      FocusCase{"SaveDialogCancelledWithEscape",
                                [](ui::TForm& owner) {
                                  ui::SaveDialogRequest request;
                                  request.owner = &owner;
                                  request.filter = "Txt Files|*.txt"_a;
                                  ui::Application->Dialogs().SaveDialog(request);
                                },
                                XK_Escape},
                      FocusCase{"FolderPickerCancelledWithEscape",
                                [](ui::TForm& owner) {
                                  ui::Application->Dialogs().PickFolder(&owner, "Папка"_a);
                                },
                                XK_Escape},
                      FocusCase{"ModalFormClosedWithEnterOnItsDefaultButton",
                                [](ui::TForm&) {
                                  ui::TForm modal;
                                  modal.Position = ui::poScreenCenter;
                                  modal.SetBounds(0, 0, 200, 80);
                                  modal.OnActivate = [&] { modal.HideTaskbarButton(); };
                                  auto* ok = modal.Add<ui::TButton>();
                                  ok->Caption = "OK"_a;
                                  ok->SetBounds(10, 10, 75, 23);
                                  ok->Default = true;
                                  ok->OnClick = [&] { modal.ModalResult = ui::mrOk; };
                                  EXPECT_EQ(modal.ShowModal(), ui::mrOk);
                                },
                                XK_Return}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
