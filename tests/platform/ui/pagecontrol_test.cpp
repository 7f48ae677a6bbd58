/*
 * Checks a page control built on a shown form. Two pages are added by caption, and a list box is
 * aligned to fill the second page. The test then switches the active page and hides a tab,
 * checking the control's own state and the tab bar underneath it.
 */
#include "ui/pagecontrol.h"

#include <gtest/gtest.h>

#include <QTabBar>
#include <QTabWidget>

#include "support/form_test.h"
#include "ui/stdctrls.h"

namespace {

using PageControlTest = ui::testing::FormTest;

TEST_F(PageControlTest, PagesHoldTheirControlsAndAHiddenTabLeavesTheOtherShown) {
  auto* pages = form_.Add<ui::TPageControl>();
  pages->SetBounds(0, 0, 300, 200);
  ui::TTabSheet* grade = pages->AddPage("Оценка"_a);
  ui::TTabSheet* lines = pages->AddPage("Протокол"_a);
  auto* list = lines->Add<ui::TListBox>();
  list->Align = ui::alClient;
  form_.Show();

  EXPECT_EQ(pages->PageCount(), 2);
  EXPECT_EQ(pages->Tabs()->tabText(0).toStdString(), "Оценка");
  EXPECT_EQ(lines->Caption(), "Протокол"_a);
  EXPECT_EQ(pages->ActivePage(), grade);

  pages->ActivePage = lines;
  EXPECT_EQ(pages->ActivePage(), lines);
  EXPECT_TRUE(list->Widget()->isVisible());
  EXPECT_EQ(list->Width(), lines->Width());
  EXPECT_EQ(list->Height(), lines->Height());

  // The first page is made active before its tab is hidden, so the test proves that hiding the
  // active page's tab moves the selection to the other page.
  pages->ActivePage = grade;
  grade->TabVisible = false;
  EXPECT_FALSE(grade->TabVisible());
  EXPECT_EQ(pages->ActivePage(), lines);
  EXPECT_FALSE(pages->Tabs()->tabBar()->isTabVisible(0));
}

}  // namespace
