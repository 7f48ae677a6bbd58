/*
 * Tests the list-like controls: the strings of a list box with their objects, splitting and
 * joining of text, click events from the user versus from code, owner-drawn rows including an item
 * height set while painting, the check list box, tree nodes by index and in place, and FindCaption
 * of a list view. Each case adds its control to form_ of FormTest. Where a user is imitated, QTest
 * events go to the Qt widget behind the control, reached through Widget(), so the control's own
 * handlers see them as user input.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QListWidget>
#include <QTest>
#include <QTreeWidget>
#include <QWindow>

#include "rtl/errors.h"
#include "support/form_test.h"
#include "support/wait.h"
#include "ui/comctrls.h"
#include "ui/forms.h"
#include "ui/listview.h"
#include "ui/stdctrls.h"

namespace {

using ListsTest = ui::testing::FormTest;

// Copies the strings in order, so a whole list can be compared in one EXPECT_EQ.
std::vector<rtl::AnsiString> Lines(const ui::TStrings& items) {
  std::vector<rtl::AnsiString> out;
  for (int i = 0; i < items.Count; ++i) out.push_back(items.Strings[i]);
  return out;
}

// After Insert the list is ноль(0), один(1), два(2), три(3). Move(3,1) gives ноль, три, один, два,
// with object 3 following its string. Exchange(0,3) swaps the last two strings' places with ноль,
// and their objects go with them; ноль was inserted without an object, so it reads 0.
TEST_F(ListsTest, ItemsKeepObjectsThroughMoveAndExchange) {
  auto* report = form_.Add<ui::TListBox>();
  report->Items->AddObject("один"_a, 1);
  report->Items->AddObject("два"_a, 2);
  report->Items->AddObject("три"_a, 3);
  report->Items->Insert(0, "ноль"_a);

  report->Items->Move(3, 1);
  EXPECT_EQ(Lines(*report->Items), (std::vector{"ноль"_a, "три"_a, "один"_a, "два"_a}));
  EXPECT_EQ(report->Items->Objects[1](), 3);
  report->Items->Exchange(0, 3);
  EXPECT_EQ(report->Items->Strings[0](), "два"_a);
  EXPECT_EQ(report->Items->Objects[0](), 2);
  EXPECT_EQ(report->Items->Objects[3](), 0);

  // IndexOf ignores case here: "ТРИ" finds row 1.
  EXPECT_EQ(report->Items->IndexOf("ТРИ"_a), 1);
  EXPECT_EQ(report->Items->IndexOf("пять"_a), -1);
  EXPECT_THROW(report->Items->Strings[4](), rtl::EListError);
  EXPECT_THROW(report->Items->Delete(-1), rtl::EListError);
  // Insert at 5, past Count 4, throws like the other out-of-range calls.
  EXPECT_THROW(report->Items->Insert(5, "x"), rtl::EListError);
}

// CR LF, a lone CR and a lone LF each end a line; a final line end adds no empty line; an empty
// line between two LFs is kept; a NUL ends the text, so "a\nb\0c\nd" of length 7 gives only a and
// b. Reading back puts CR LF after every line, the last included.
TEST_F(ListsTest, TextSplitsAtEveryLineEndAndJoinsWithCrLf) {
  auto* list = form_.Add<ui::TListBox>();
  struct Case {
    rtl::AnsiString text;
    std::vector<rtl::AnsiString> lines;
  };
  const Case cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb\nc", {"a", "b", "c"}},
      {"a\n\nb", {"a", "", "b"}},
      {rtl::AnsiString("a\nb\0c\nd", 7), {"a", "b"}},
  };
  for (const Case& c : cases) {
    list->Items->Text = c.text;
    EXPECT_EQ(Lines(*list->Items), c.lines);
  }
  list->Items->Text = "x\ny"_a;
  EXPECT_EQ(list->Items->Text(), "x\r\ny\r\n");
}

// Setting ItemIndex from code fires no OnClick; a mouse click on row 2 and the Up key each fire it
// once.
TEST_F(ListsTest, ListBoxClickRunsForTheUserNotForCode) {
  auto* list = form_.Add<ui::TListBox>();
  list->SetBounds(0, 0, 200, 200);
  list->Items->Text = "a\nb\nc";
  int clicks = 0;
  list->OnClick = [&] { ++clicks; };
  list->ItemIndex = 1;
  EXPECT_EQ(clicks, 0);

  auto* widget = static_cast<QListWidget*>(list->Widget());
  QTest::mouseClick(widget->viewport(), Qt::LeftButton, {},
                    widget->visualItemRect(widget->item(2)).center());
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(list->ItemIndex(), 2);
  list->SetFocus();
  QTest::keyClick(widget, Qt::Key_Up);
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(list->ItemIndex(), 1);
}

TEST_F(ListsTest, OwnerDrawnLinesHaveTheirHeightAndColours) {
  auto* report = form_.Add<ui::TListBox>();
  report->SetBounds(0, 0, 200, 200);
  report->Style = ui::lbOwnerDrawFixed;
  report->ItemHeight = 20;
  report->Items->Text = "верно\nневерно\nверно";
  report->OnDrawItem = [&](int index, ui::TCanvas& canvas, const ui::TRect& rect,
                           ui::TOwnerDrawState) {
    // Row 1 red, the others lime, so the two checked rows must differ.
    canvas.Brush.Color = index == 1 ? ui::clRed : ui::clLime;
    canvas.FillRect(rect);
    canvas.TextOut(rect.Left + 2, rect.Top + 2, report->Items->Strings[index]);
  };
  auto* widget = static_cast<QListWidget*>(report->Widget());
  ASSERT_TRUE(ui::testing::ProcessEventsAlreadyDue());
  EXPECT_EQ(widget->visualItemRect(widget->item(1)).height(), 20);

  QImage shot = widget->viewport()->grab().toImage();
  QRect second = widget->visualItemRect(widget->item(1));
  // right() - 2 keeps the probe inside the row and away from the text drawn at its left.
  EXPECT_EQ(QColor(shot.pixel(second.right() - 2, second.center().y())), QColor(255, 0, 0));
  QRect first = widget->visualItemRect(widget->item(0));
  EXPECT_EQ(QColor(shot.pixel(first.right() - 2, first.center().y())), QColor(0, 255, 0));
}

// The height a handler sets from the line it draws is the font's line height for every line,
// empty or not; the list takes it after the paint, and then paints no more.
TEST_F(ListsTest, AnItemHeightSetWhilePaintingKeepsEveryLineOnItsOwnRow) {
  auto* report = form_.Add<ui::TListBox>();
  report->SetBounds(0, 0, 200, 300);
  report->Style = ui::lbOwnerDrawFixed;
  // Five pixels is smaller than any font line, so the first paint draws rows that the handler then
  // grows.
  report->ItemHeight = 5;
  report->Items->Text = "Результаты\n\nФ.И.О = Иванов\n\nВопрос № 1 = неверно ( 0% ) [0]\n";
  int draws = 0;
  std::vector<int> heights;  // of the rows, as they were drawn
  report->OnDrawItem = [&](int index, ui::TCanvas& canvas, const ui::TRect& rect,
                           ui::TOwnerDrawState) {
    ++draws;
    heights.push_back(rect.Height());
    canvas.FillRect(rect);
    canvas.TextOut(rect.Left, rect.Top, report->Items->Strings[index]);
    // Sets ItemHeight from inside the paint; the same font gives the same TextHeight for every
    // line, empty or not, so every call asks for one value.
    report->ItemHeight = canvas.TextHeight(report->Items->Strings[index]);
  };
  form_.Show();
  auto* widget = static_cast<QListWidget*>(report->Widget());
  const int lineHeight = QFontMetrics(widget->font()).height();
  const QImage first = widget->viewport()->grab().toImage();
  // Rows are painted only once the window is on screen.
  ASSERT_TRUE(ui::testing::ProcessEventsUntil(
      [&] { return widget->window()->windowHandle()->isExposed(); }));
  ASSERT_TRUE(ui::testing::ProcessEventsUntilSettled(draws));
  // The first paint draws all five rows at the height it began with, the next paint at the new.
  ASSERT_GE(heights.size(), 10u);
  EXPECT_EQ(std::vector(heights.begin(), heights.begin() + 5), std::vector(5, 5));
  EXPECT_EQ(std::vector(heights.end() - 5, heights.end()), std::vector(5, lineHeight));

  EXPECT_EQ(report->ItemHeight(), lineHeight);
  for (int i = 0; i < report->Items->Count; ++i) {
    SCOPED_TRACE(i);
    const QRect row = widget->visualItemRect(widget->item(i));
    // Row i starts at i * lineHeight, so no row overlaps the next.
    EXPECT_EQ(row.top(), i * lineHeight);
    EXPECT_EQ(row.height(), lineHeight);
  }
  // Once laid out, a paint asks for nothing new and none follows by itself.
  const QImage settled = widget->viewport()->grab().toImage();
  draws = 0;
  ASSERT_TRUE(ui::testing::ProcessEventsAlreadyDue());
  EXPECT_EQ(draws, 0);
  EXPECT_EQ(widget->viewport()->grab().toImage(), settled);
  EXPECT_NE(settled, first);  // the rows of height 5 were laid out anew
}

// Checked set by code, and a changed line text, fire neither OnClickCheck nor OnClick. Checked[3]
// past the three items throws. Space on the focused current item ticks it and fires OnClickCheck
// once.
TEST_F(ListsTest, CheckedSetByCodeRunsNoEventButTheUsersTickDoes) {
  auto* varianty = form_.Add<ui::TCheckListBox>();
  varianty->SetBounds(0, 0, 200, 200);
  varianty->Items->Text = "Москва\nПариж\nЛондон"_a;
  int checks = 0, clicks = 0;
  varianty->OnClickCheck = [&] { ++checks; };
  varianty->OnClick = [&] { ++clicks; };

  varianty->Checked[1] = true;
  varianty->Checked[2] = true;
  varianty->Checked[2] = false;
  varianty->Items->Strings[0] = "Берлин"_a;
  EXPECT_EQ(checks, 0);
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(varianty->Checked[0]);
  EXPECT_TRUE(varianty->Checked[1]);
  EXPECT_FALSE(varianty->Checked[2]);
  EXPECT_THROW(varianty->Checked[3] = true, rtl::EListError);

  varianty->ItemIndex = 0;
  varianty->SetFocus();
  QTest::keyClick(varianty->Widget(), Qt::Key_Space);
  EXPECT_EQ(checks, 1);
  EXPECT_TRUE(varianty->Checked[0]);
}

// Indexes follow the order shown, depth first: AddFirst puts Физика before Алгебра, Дроби comes
// right after its parent, and AddChild with nullptr adds Вводный at the end of the top level,
// giving 0 Физика, 1 Алгебра, 2 Дроби, 3 Вводный; 4 and -1 give null. The asks are out of order on
// purpose. After Химия is added first, every later index shifts by one.
TEST_F(ListsTest, TreeNodesByIndexFollowTheOrderShownHoweverTheyAreAsked) {
  auto* tree = form_.Add<ui::TTreeView>();
  ui::TTreeNodes& nodes = *tree->Items;
  ui::TTreeNode* algebra = nodes.AddFirst(nullptr, "Алгебра"_a);
  nodes.AddFirst(nullptr, "Физика"_a);
  nodes.AddChild(algebra, "Дроби"_a);
  nodes.AddChild(nullptr, "Вводный"_a);
  auto text = [&](int index) {
    ui::TTreeNode* node = nodes.Item[index]();
    return node ? node->Text() : "<none>"_a;
  };
  EXPECT_EQ(text(3), "Вводный"_a);
  EXPECT_EQ(text(1), "Алгебра"_a);
  EXPECT_EQ(text(4), "<none>"_a);
  EXPECT_EQ(text(2), "Дроби"_a);
  EXPECT_EQ(text(-1), "<none>"_a);
  // A node added in the middle of a walk moves the later ones.
  nodes.AddFirst(nullptr, "Химия"_a);
  EXPECT_EQ(text(0), "Химия"_a);
  EXPECT_EQ(text(3), "Дроби"_a);
  nodes.Clear();
  EXPECT_EQ(text(0), "<none>"_a);
}

TEST_F(ListsTest, TreeNodesKeepTheirPlaceParentAndData) {
  auto* tree = form_.Add<ui::TTreeView>();
  tree->SetBounds(0, 0, 300, 250);
  QImage folderPicture(16, 16, QImage::Format_ARGB32);
  folderPicture.fill(Qt::yellow);
  auto* images = form_.Add<ui::TImageList>();
  // Two entries of the same picture, so that ImageIndex 0 and 1 both exist.
  images->Add(ui::TBitmap(folderPicture));
  images->Add(ui::TBitmap(folderPicture));
  tree->Images = images;

  ui::TTreeNode* first = tree->Items->AddFirst(nullptr, "Алгебра"_a);
  first->ImageIndex = 0;
  ui::TTreeNode* second = tree->Items->AddFirst(nullptr, "Физика"_a);
  // AddChildObject stores 359 as the new child's Data; the parent's Data stays 0.
  ui::TTreeNode* test = tree->Items->AddChildObject(first, "Дроби"_a, 359);
  test->ImageIndex = 1;
  test->SelectedIndex = 1;
  ui::TTreeNode* loose = tree->Items->AddChild(nullptr, "Вводный"_a);
  loose->Data = 359;
  // Expanded so the child's row is shown and has a rect to click on.
  first->Expanded = true;

  ASSERT_EQ(tree->Items->Count(), 4);
  std::vector<rtl::AnsiString> shown;
  for (int i = 0; i < tree->Items->Count; ++i) shown.push_back(tree->Items->Item[i]()->Text);
  EXPECT_EQ(shown, (std::vector{"Физика"_a, "Алгебра"_a, "Дроби"_a, "Вводный"_a}));
  EXPECT_EQ(test->Parent(), first);
  EXPECT_EQ(second->Parent(), nullptr);
  EXPECT_EQ(first->Count(), 1);
  EXPECT_EQ(first->Item[0](), test);
  EXPECT_EQ(first->Data(), 0);
  // Top-level row 1 is Алгебра, since Физика was added before it, and its ImageIndex 0 gives it an
  // icon.
  EXPECT_FALSE(static_cast<QTreeWidget*>(tree->Widget())->topLevelItem(1)->icon(0).isNull());

  EXPECT_EQ(tree->Selected(), nullptr);
  rtl::AnsiString opened;
  tree->OnDblClick = [&] {
    ui::TTreeNode* node = tree->Selected;
    // Selected was set by the click before the double click, so the handler reads the clicked node
    // and joins its parent's text with its own.
    if (node && node->Data == 359) opened = node->Parent()->Text() + "/" + node->Text();
  };
  auto* widget = static_cast<QTreeWidget*>(tree->Widget());
  QPoint at = widget->visualItemRect(test->QtItem()).center();
  QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(widget->viewport(), Qt::LeftButton, {}, at);
  EXPECT_EQ(tree->Selected(), test);
  EXPECT_EQ(opened, "Алгебра/Дроби"_a);

  tree->Selected = loose;
  EXPECT_EQ(tree->Selected(), loose);
  // Clearing the nodes clears the selection too.
  tree->Items->Clear();
  EXPECT_EQ(tree->Items->Count(), 0);
  EXPECT_EQ(tree->Selected(), nullptr);
}

// Whatever changes the rows, finding a caption gives what a scan from the top finds.
TEST_F(ListsTest, ListViewFindsTheFirstRowOfACaptionThroughEveryChange) {
  auto* list = form_.Add<ui::TListView>();
  ui::TListItems& items = *list->Items;
  const std::vector<rtl::AnsiString> names = {"Иванов"_a,  "Петров"_a, "Петров-Водкин"_a,
                                              "Аксёнов"_a, ""_a,       "Никто"_a};
  // For each name, scans Item[i] from the top for the first caption match, null if none, and
  // requires FindCaption to give the same pointer; "Никто" is absent until the end, and the empty
  // name matches a row with no caption set.
  auto expectFoundAsScanned = [&](const char* step) {
    SCOPED_TRACE(step);
    for (const rtl::AnsiString& name : names) {
      ui::TListItem* scanned = nullptr;
      for (int i = 0; i < items.Count && !scanned; ++i)
        if (items.Item[i]()->Caption() == name) scanned = items.Item[i];
      EXPECT_EQ(items.FindCaption(name), scanned) << rtl::ToUtf8(name);
    }
  };
  expectFoundAsScanned("empty");
  ui::TListItem* ivanov = items.Add();
  expectFoundAsScanned("a row without a caption yet");
  ivanov->Caption = "Иванов"_a;
  ui::TListItem* petrov = items.Add();
  petrov->Caption = "Петров"_a;
  ui::TListItem* twin = items.Add();
  twin->Caption = "Иванов"_a;
  items.Add()->Caption = "Петров-Водкин"_a;
  expectFoundAsScanned("added");
  // Of two rows captioned Иванов, the upper one is found.
  EXPECT_EQ(items.FindCaption("Иванов"_a), ivanov);
  ivanov->Caption = "Аксёнов"_a;
  expectFoundAsScanned("the upper twin renamed");
  EXPECT_EQ(items.FindCaption("Иванов"_a), twin);
  petrov->Caption = "Иванов"_a;
  expectFoundAsScanned("renamed to the lower twin's caption");
  EXPECT_EQ(items.FindCaption("Иванов"_a), petrov);
  // stText orders the rows by caption, so the row renamed Аксёнов moves to the top.
  list->SortType = ui::stText;
  expectFoundAsScanned("sorted");
  EXPECT_EQ(items.Item[0](), ivanov);
  twin->Caption = "Аксёнов"_a;
  expectFoundAsScanned("renamed in a sorted list");
  // Rows added between BeginUpdate and EndUpdate must be found straight away, and again once the
  // update has ended.
  items.BeginUpdate();
  items.Add()->Caption = "Петров"_a;
  items.Add()->Caption = "Аксёнов"_a;
  expectFoundAsScanned("added in an update");
  items.EndUpdate();
  expectFoundAsScanned("sorted after the update");
  items.Clear();
  expectFoundAsScanned("cleared");
  items.Add()->Caption = "Никто"_a;
  expectFoundAsScanned("added after the clear");
}

}  // namespace
