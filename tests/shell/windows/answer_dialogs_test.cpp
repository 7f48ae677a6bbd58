// The small dialogs of the answer panels, driven through their real controls.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <QWidget>

#include <utility>
#include <vector>

#include "rtl/stringlist.h"
#include "support/lists.h"
#include "support/scripted_dialogs.h"
#include "support/test_application.h"
#include "windows/Unit10.h"
#include "windows/Unit13.h"
#include "windows/Unit14.h"
#include "windows/Unit15.h"

namespace shell {
namespace {

class DialogsTest : public ::testing::Test {
 protected:
  // The test application must exist before any form is built. The scripted dialogs record every
  // message box and run the OnNextModal step while a form is shown modally.
  void SetUp() override {
    ui::testing::TestApplication();
    dialogs_ = &ui::testing::InstallScriptedDialogs();
  }
  ui::testing::ScriptedDialogs* dialogs_ = nullptr;
};

using support::ListOf;

// A plain filled picture; only its size matters to the dialogs.
ui::TBitmap Picture(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  return ui::TBitmap(image);
}

// Ticks item i of a check list as the user does: select it, press the space bar.
void Tick(ui::TCheckListBox& list, int i) {
  // The list needs focus for the space bar to reach it.
  list.ItemIndex = i;
  list.SetFocus();
  QTest::keyClick(list.Widget(), Qt::Key_Space);
}

// The first OK with nothing ticked shows a warning and leaves the dialog open. Items 2 and then 1
// are ticked, yet the answer reads Б#В#, in the offered order, and Орёл, absent from the rows, is
// added as a new row.
TEST_F(DialogsTest, MatchingNewRowNeedsAChoiceAndKeepsTheOrderOfTheOfferedItems) {
  TForm13 dialog;
  const rtl::TStringList offered = ListOf({"А"_a, "Б"_a, "В"_a});
  rtl::TStringList rows = ListOf({"Кит"_a}), answers = ListOf({"А#"_a});
  bool stayedOpen = false;
  dialogs_->OnNextModal([&](ui::TForm&) {
    EXPECT_EQ(dialog.variant->Caption(), "Орёл"_a);
    EXPECT_EQ(dialog.CheckListBox->Items->Count(), 3);
    EXPECT_FALSE(dialog.CheckListBox->Checked[0]);
    QTest::mouseClick(dialog.Button1->Widget(), Qt::LeftButton);
    stayedOpen = dialog.Visible();
    Tick(*dialog.CheckListBox, 2);
    Tick(*dialog.CheckListBox, 1);
    QTest::mouseClick(dialog.Button1->Widget(), Qt::LeftButton);
  });
  dialog.ShowFor("Орёл"_a, offered, rows, answers);

  EXPECT_TRUE(stayedOpen);
  ASSERT_EQ(dialogs_->Boxes().size(), 1u);
  EXPECT_EQ(dialogs_->Boxes()[0].text, "Вы не установили соответствия!"_a);
  EXPECT_EQ(dialogs_->Boxes()[0].kind, ui::BoxKind::Warning);
  EXPECT_TRUE(dialogs_->Boxes()[0].messageDialog);
  EXPECT_FALSE(dialog.Visible());
  ASSERT_EQ(rows.Count(), 2);
  EXPECT_EQ(rows[1], "Орёл"_a);
  EXPECT_EQ(answers[1], "Б#В#"_a);
}

// The row is found as КИТ without case, and its stored answer is matched to the offered items
// without case and with their blanks, so а, Б and Г start ticked. Unticking а and Б leaves Г#,
// spelled as the offered item is.
TEST_F(DialogsTest, MatchingRowReopensWithItsChoicesAndMayBeEmptied) {
  TForm13 dialog;
  const rtl::TStringList offered = ListOf({"а"_a, " Б "_a, "В"_a, "Г"_a});
  // Read back without regard to case.
  rtl::TStringList rows = ListOf({"Кит"_a}), answers = ListOf({"А# Б #г#"_a});
  std::vector<bool> shown;
  dialogs_->OnNextModal([&](ui::TForm&) {
    for (int i = 0; i < 4; ++i) shown.push_back(dialog.CheckListBox->Checked[i]);
    for (int i : {0, 1}) Tick(*dialog.CheckListBox, i);
    QTest::mouseClick(dialog.Button1->Widget(), Qt::LeftButton);
  });
  dialog.ShowFor("КИТ"_a, offered, rows, answers);

  EXPECT_EQ(shown, (std::vector<bool>{true, true, false, true}));
  EXPECT_TRUE(dialogs_->Boxes().empty());
  EXPECT_FALSE(dialog.Visible());
  EXPECT_EQ(rows.Count(), 1);
  EXPECT_EQ(answers[0], "Г#"_a);
  // Emptied: the row keeps its place with no answer, and no message.
  dialogs_->OnNextModal([&](ui::TForm&) {
    // Unticking Г, the last choice, empties the answer of an existing row without a warning;
    // Button1Click is called directly here.
    Tick(*dialog.CheckListBox, 3);
    dialog.Button1Click();
  });
  dialog.ShowFor("Кит"_a, offered, rows, answers);
  EXPECT_EQ(rows.Count(), 1);
  EXPECT_EQ(answers[0], ""_a);
  EXPECT_TRUE(dialogs_->Boxes().empty());
}

// Closing through the close box discards the tick, and no row is added.
TEST_F(DialogsTest, MatchingClosedByItsCloseBoxStoresNothing) {
  TForm13 dialog;
  rtl::TStringList rows, answers;
  dialogs_->OnNextModal([&](ui::TForm& shown) {
    Tick(*dialog.CheckListBox, 0);
    shown.Close();
  });
  dialog.ShowFor("Кит"_a, ListOf({"А"_a}), rows, answers);
  EXPECT_EQ(rows.Count(), 0);
  EXPECT_EQ(answers.Count(), 0);
}

// The client area is the picture plus 4 each way, so 200 x 100 gives 204 x 104. A click stores its
// pixel in the run state, marks it chosen and closes the dialog.
TEST_F(DialogsTest, ClickOnThePictureChoosesThatPixelAndCloses) {
  run::RunState run;
  TForm14 dialog(run);
  auto chosen = [&] { return std::make_pair(run.ClickX, run.ClickY); };
  int width = 0, height = 0;
  dialogs_->OnNextModal([&](ui::TForm&) {
    width = dialog.ClientWidth;
    height = dialog.ClientHeight;
    QTest::mouseClick(dialog.Image1->Widget(), Qt::LeftButton, {}, QPoint(120, 45));
  });
  dialog.ShowPicture(Picture(200, 100));

  EXPECT_EQ(width, 204);
  EXPECT_EQ(height, 104);
  EXPECT_EQ(dialog.Panel1->Width(), 204);
  EXPECT_EQ(dialog.Image1->Width(), 200);
  ASSERT_TRUE(run.PointChosen);
  EXPECT_EQ(chosen(), std::make_pair(120, 45));
  EXPECT_FALSE(dialog.Visible());

  // The right button chooses too; the close box chooses nothing.
  run.PointChosen = false;
  dialogs_->OnNextModal([&](ui::TForm&) {
    QTest::mouseClick(dialog.Image1->Widget(), Qt::RightButton, {}, QPoint(3, 7));
  });
  dialog.ShowPicture(Picture(50, 40));
  EXPECT_TRUE(run.PointChosen);
  EXPECT_EQ(chosen(), std::make_pair(3, 7));
  // Reset before the close-box show, so a false value after it proves that nothing was chosen.
  run.PointChosen = false;
  dialogs_->OnNextModal([](ui::TForm& shown) { shown.Close(); });
  dialog.ShowPicture(Picture(50, 40));
  EXPECT_FALSE(run.PointChosen);
}

// The text is shown read-only. The viewer's client area matches the picture, and its picture is
// emptied when it closes.
TEST_F(DialogsTest, OptionTextAndPictureViewerShowWhatTheyAreGiven) {
  TForm15 text;
  rtl::AnsiString shownText;
  dialogs_->OnNextModal([&](ui::TForm& shown) {
    shownText = text.Variant->Text;
    shown.Close();
  });
  text.ShowText("Длинный вариант ответа"_a);
  EXPECT_EQ(shownText, "Длинный вариант ответа"_a);
  EXPECT_TRUE(text.Variant->ReadOnly());

  TForm10 viewer;
  int width = 0, height = 0;
  bool hadPicture = false;
  dialogs_->OnNextModal([&](ui::TForm& shown) {
    width = viewer.ClientWidth;
    height = viewer.ClientHeight;
    hadPicture = !viewer.Allimage->Picture().Empty();
    shown.Close();
  });
  viewer.ShowPicture(Picture(320, 240));
  EXPECT_EQ(width, 320);
  EXPECT_EQ(height, 240);
  EXPECT_TRUE(hadPicture);
  EXPECT_TRUE(viewer.Allimage->Picture().Empty());  // cleared when it closed
}

}  // namespace
}  // namespace shell
