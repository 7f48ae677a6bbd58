// Leaving the shell during a run: the confirmation, the exit password dialog, and the refused
// close box of the testing window.
#include <QTest>

#include <string>

#include "support/run_fixture.h"
#include "windows/Unit6.h"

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

}  // namespace
}  // namespace shell::testing
