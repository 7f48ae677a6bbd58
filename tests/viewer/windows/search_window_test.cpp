// The search window as the examiner uses it: the value controls of each criterion, a search by
// Enter, the found rows and their count, and a found protocol opened.
#include <QTableView>
#include <QTest>

#include "FindForm_Unit.h"
#include "LogForm_Unit.h"
#include "search/result_search.h"
#include "viewer_fixture.h"

namespace viewer::testing {
namespace {

// Fixture whose three protocols are on disk before the program starts. Two takers contain
// "Иванов". Иванов and Сидоров share group 9А and the test Физика.
class SearchWindowTest : public ViewerTest {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    // With ten questions per protocol, right counts 7, 4 and 9 give percents 70, 40 and 90 (right
    // * 100 / 10), which the percent search compares against.
    WriteProtocol("Иванов", "9А", "Физика", 7);
    WriteProtocol("Петров-Иванов", "9Б", "Химия", 4);
    WriteProtocol("Сидоров", "9А", "Физика", 9);
    // Start comes after the writes so that the program's start load finds all three files.
    Start();
  }
  // Opens the search window from the main window and runs act inside it.
  void InSearch(const std::function<void(TFindForm&)>& act) {
    // The handler is set before the click because the click shows the search window modally. It
    // runs act inside that window and closes it, which lets the click return.
    dialogs->OnNextModal([&](ui::TForm& form) {
      // act works on program->FindForm, the typed search window, not on the generic form the
      // handler receives.
      act(*program->FindForm);
      form.Close();
    });
    main().find_btn->Click();
  }
  // Chooses the criterion as the user does, with the keyboard.
  static void Choose(ui::TComboBox& box, int index) {
    box.SetFocus();
    QTest::keyClick(box.Widget(), Qt::Key_Home);
    for (int i = 0; i < index; ++i) QTest::keyClick(box.Widget(), Qt::Key_Down);
  }
};

// The lower-case "иван" finds both names that contain "Иванов", so the search ignores case and
// matches inside a name. Enter then moves focus to the list with its first row selected.
TEST_F(SearchWindowTest, EnterInTheValueFindsTheRowsAndCountsThem) {
  InSearch([&](TFindForm& find) {
    EXPECT_EQ(StatusOf(*find.st_bar), "Найдено: 0");
    TypeText(*find.find_edit, "иван");
    QTest::keyClick(find.find_edit->Widget(), Qt::Key_Return);
    // Each row is name, group, test, date, time, right, wrong and percent. For example, 7 right of
    // 10 gives 3 wrong and 70.
    EXPECT_EQ(RowsOf(*find.Find_List),
              (Rows{{"Иванов", "9А", "Физика", kRunDate, "10:05:33", "7", "3", "70"},
                    {"Петров-Иванов", "9Б", "Химия", kRunDate, "10:05:33", "4", "6", "40"}}));
    EXPECT_EQ(StatusOf(*find.st_bar), "Найдено: 2");
    EXPECT_TRUE(find.Find_List->Focused());
    EXPECT_EQ(find.Find_List->Selected(), find.Find_List->Items->Item[0]());
  });
}

// For each case the edit first gets "x", so the later empty-text check shows that choosing a
// criterion clears it.
TEST_F(SearchWindowTest, EachCriterionShowsItsValueControls) {
  InSearch([&](TFindForm& find) {
    struct Case {
      int criterion;
      bool edit, comparison, date;
      int editLeft, editWidth;
    } cases[] = {{kByGroup, true, false, false, 533, 148},
                 {kByPercent, true, true, false, 589, 92},
                 {kByDate, false, false, true, 0, 0},
                 {kByName, true, false, false, 533, 148}};
    for (const Case& c : cases) {
      find.find_edit->Text = "x";
      Choose(*find.parametr, c.criterion);
      // Puts the criterion index into any failure message of this round.
      SCOPED_TRACE(c.criterion);
      EXPECT_EQ(find.find_edit->Visible(), c.edit);
      EXPECT_EQ(find.znak->Visible(), c.comparison);
      EXPECT_EQ(find.date->Visible(), c.date);
      EXPECT_EQ(find.find_edit->Text(), "");
      // The date criterion hides the edit, so its position is checked only where it is shown. The
      // percent layout expects left 589 and width 92, against 533 and 148 for the others; both end
      // at 681.
      if (!c.edit) continue;
      EXPECT_EQ(find.find_edit->Left(), c.editLeft);
      EXPECT_EQ(find.find_edit->Width(), c.editWidth);
    }
  });
}

// Not-less-than 70 finds 70 and 90 but not 40, which gives 2. A text that is no number finds
// nothing and also empties the list of the previous rows.
TEST_F(SearchWindowTest, ANumberComparedFindsTheRowsAndANonNumberFindsNone) {
  InSearch([&](TFindForm& find) {
    Choose(*find.parametr, kByPercent);
    Choose(*find.znak, kNotLess);
    find.find_edit->Text = "70";
    find.find_btn->Click();
    EXPECT_EQ(StatusOf(*find.st_bar), "Найдено: 2");
    find.find_edit->Text = "abc";
    find.find_btn->Click();
    EXPECT_EQ(StatusOf(*find.st_bar), "Найдено: 0");
    EXPECT_TRUE(RowsOf(*find.Find_List).empty());
  });
}

// A picker time of 23:59 on the protocols' day still finds all three written at 10:05:33, so only
// the day counts. The next day at the exact written time finds none.
TEST_F(SearchWindowTest, TheDatePickersDayFindsTheRowsOfThatDay) {
  InSearch([&](TFindForm& find) {
    Choose(*find.parametr, kByDate);
    find.date->DateTime = rtl::TDateTime{2026, 12, 14, 23, 59, 0, 0};
    find.date->SetFocus();
    // Enter in the picker runs the search just as the button does.
    QTest::keyClick(find.date->Widget(), Qt::Key_Return);
    EXPECT_EQ(StatusOf(*find.st_bar), "Найдено: 3");
    find.date->DateTime = rtl::TDateTime{2026, 12, 15, 10, 5, 33, 0};
    find.find_btn->Click();
    EXPECT_EQ(StatusOf(*find.st_bar), "Найдено: 0");
  });
}

// The nested handler is set before the key press because Enter on the found list opens the log
// window modally. The log text is copied out before that window closes.
TEST_F(SearchWindowTest, AFoundProtocolOpensAndTheNextOpeningStartsAfresh) {
  std::string opened;
  InSearch([&](TFindForm& find) {
    find.find_edit->Text = "сидор"_a;
    find.find_btn->Click();
    EXPECT_EQ(StatusOf(*find.st_bar), "Найдено: 1");
    dialogs->OnNextModal([&](ui::TForm& form) {
      opened = rtl::ToUtf8(program->LogForm->Log_List->Text());
      form.Close();
    });
    QTest::keyClick(find.Find_List->View(), Qt::Key_Return);
  });
  // The taker line must appear with CRLF, as WriteProtocol's report text laid it out.
  EXPECT_NE(opened.find("Ф.И.О = Сидоров\r\n"), std::string::npos);
  // A second opening finds the list and the value emptied and the criterion back on the name.
  InSearch([&](TFindForm& find) {
    EXPECT_TRUE(RowsOf(*find.Find_List).empty());
    EXPECT_EQ(find.find_edit->Text(), "");
    EXPECT_EQ(find.parametr->ItemIndex(), kByName);
    EXPECT_EQ(StatusOf(*find.st_bar), "Найдено: 1");  // the status keeps the last count
  });
}

}  // namespace
}  // namespace viewer::testing
