/*
 * Tests the thumbnail gallery control: selection by click and Ctrl-click, the press and release
 * rules, double click, pictures loaded from files and from memory, input that can't be decoded,
 * the grid layout with scrolling, and the drawn selection frame. Each case gets a 400x300 form
 * holding a gallery with 10-pixel borders, a red 3-pixel selection frame and multi-select on. Fill
 * writes numbered PNG files into a temporary directory and appends them. Clicks go to the viewport
 * at points taken from ThumbRect, so they follow the layout the control reports, and Shown grabs
 * the viewport for pixel checks.
 */
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QBuffer>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <string>
#include <vector>

#include "pictures.h"
#include "rtl/errors.h"
#include "support/screenshot.h"
#include "support/scripted_dialogs.h"
#include "support/test_application.h"
#include "ui/forms.h"
#include "ui/gallery.h"
#include "ui/qtext.h"

namespace {

// Seven distinct colours; Fill picks them with i % 7, so neighbouring pictures always differ.
const QColor kColours[] = {QColor(220, 60, 40),  QColor(40, 160, 70),  QColor(50, 90, 210),
                           QColor(230, 190, 40), QColor(150, 60, 170), QColor(40, 170, 180),
                           QColor(120, 120, 120)};

class GalleryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::testing::InstallScriptedDialogs();
    // Checked first because Fill writes its files into this directory.
    ASSERT_TRUE(media_.isValid());
    form_.SetBounds(0, 0, 400, 300);
    gallery_ = form_.Add<ui::TImageEnMView>();
    gallery_->SetBounds(0, 0, 400, 300);
    // The settings of the testing window.
    gallery_->HorizBorder = 10;
    gallery_->VertBorder = 10;
    gallery_->SelectionWidth = 3;
    gallery_->SelectionColor = ui::clRed;
    gallery_->ThumbnailsBorderColor = ui::clBlack;
    gallery_->MultiSelect = true;
    form_.Show();
  }

  // Appends count pictures from files named "1.png", "2.png", ... with their names as texts.
  void Fill(int count) {
    for (int i = 0; i < count; ++i) {
      const QString name = QString::number(i + 1) + ".png";
      // Widths cycle through 60, 80 and 100 by i % 3, all 50 high: picture 4 (i = 3) is 60x50
      // again.
      ASSERT_TRUE(WritePicture(media_.filePath(name), 60 + 20 * (i % 3), 50, kColours[i % 7]));
      gallery_->AppendImage(ui::FromQString(media_.filePath(name)), ui::FromQString(name));
    }
  }

  // The centre in viewport coordinates, which ThumbRect gives and mouse events on the viewport
  // expect.
  QPoint CentreOf(int index) const {
    const ui::TRect r = gallery_->ThumbRect(index);
    return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
  void Click(int index, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::mouseClick(gallery_->Viewport(), Qt::LeftButton, modifiers, CentreOf(index));
  }
  // A point of the picture at index away from its band, for pictures of Fill.
  QPoint InsidePicture(int index) const {
    const ui::TRect r = gallery_->ThumbRect(index);
    return QPoint(r.Left + 30, r.Top + 65);
  }
  // A double click as Qt delivers it to a widget.
  void DoubleClick(int index) {
    QWidget* view = gallery_->Viewport();
    // The single click before the double-click event and the release after it complete the
    // sequence a real widget receives.
    QTest::mouseClick(view, Qt::LeftButton, {}, CentreOf(index));
    QTest::mouseDClick(view, Qt::LeftButton, {}, CentreOf(index));
    QTest::mouseRelease(view, Qt::LeftButton, {}, CentreOf(index));
  }
  QImage Shown() const { return gallery_->Viewport()->grab().toImage(); }

  QTemporaryDir media_;
  // Members are built in declaration order, so this must stay above form_.
  ui::TApplication& application_ = ui::testing::TestApplication();  // before any widget
  ui::TForm form_;
  ui::TImageEnMView* gallery_ = nullptr;
};

// Walk: a plain 1 gives {1}; Ctrl 3 gives {1,3}; Ctrl 0 gives {1,3,0}; Ctrl 3 again removes it,
// giving {1,0}, with selected 0, the last one left; Ctrl 4 gives {1,0,4}; a plain 2 gives {2};
// Ctrl 2 removes it, giving {} and selected -1.
TEST_F(GalleryTest, SelectionKeepsTheOrderInWhichCtrlClicksChosePictures) {
  Fill(5);
  std::vector<int> events;
  std::vector<std::vector<int>> seen;
  gallery_->OnImageSelect = [&](int index) {
    events.push_back(index);
    seen.push_back(gallery_->MultiSelectedImages);
  };

  struct Step {
    int index;
    bool ctrl;
    std::vector<int> selection;
    // What SelectedImage should return after the click; -1 when nothing is chosen.
    int selected;
  };
  const Step steps[] = {
      {1, false, {1}, 1},      {3, true, {1, 3}, 3},
      {0, true, {1, 3, 0}, 0}, {3, true, {1, 0}, 0},  // Ctrl on a chosen picture takes it out
      {4, true, {1, 0, 4}, 4}, {2, false, {2}, 2},    // a plain click starts again
      {2, true, {}, -1},
  };
  std::vector<int> expectedEvents;
  std::vector<std::vector<int>> expectedSeen;
  // Every click, including those that take a picture out, should fire OnImageSelect once with the
  // clicked index.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.index);
    Click(s.index, s.ctrl ? Qt::ControlModifier : Qt::NoModifier);
    EXPECT_EQ(gallery_->MultiSelectedImages(), s.selection);
    EXPECT_EQ(gallery_->SelectedImage(), s.selected);
    expectedEvents.push_back(s.index);
    expectedSeen.push_back(s.selection);
  }
  EXPECT_EQ(events, expectedEvents);
  EXPECT_EQ(seen, expectedSeen);  // the event sees the selection already changed
}

// With MultiSelect off, Ctrl is ignored and the click replaces the selection.
TEST_F(GalleryTest, WithoutMultiSelectCtrlClickChoosesOnePicture) {
  Fill(3);
  gallery_->MultiSelect = false;
  Click(0);
  Click(2, Qt::ControlModifier);
  EXPECT_EQ(gallery_->MultiSelectedImages(), std::vector<int>{2});
}

// A press on 0 with a release on 1 chooses nothing, and nothing is chosen before the release. A
// click in a gap, a right click and a click on the disabled gallery change nothing, so only one
// event is counted.
TEST_F(GalleryTest, OnlyAPressAndReleaseOnTheSamePictureOfAnEnabledGalleryChooses) {
  Fill(3);
  int events = 0;
  gallery_->OnImageSelect = [&](int) { ++events; };
  QWidget* view = gallery_->Viewport();

  QTest::mousePress(view, Qt::LeftButton, {}, CentreOf(0));
  QTest::mouseRelease(view, Qt::LeftButton, {}, CentreOf(1));
  EXPECT_TRUE(gallery_->MultiSelectedImages().empty());

  QTest::mousePress(view, Qt::LeftButton, {}, CentreOf(1));
  EXPECT_TRUE(gallery_->MultiSelectedImages().empty());  // not before the release
  QTest::mouseRelease(view, Qt::LeftButton, {}, CentreOf(1));
  EXPECT_EQ(gallery_->MultiSelectedImages(), std::vector<int>{1});

  const ui::TRect first = gallery_->ThumbRect(0);
  // Five pixels left of the first thumbnail lies in the 10-pixel border, outside every picture.
  QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(first.Left - 5, first.Top + 5));  // a gap
  QTest::mouseClick(view, Qt::RightButton, {}, CentreOf(2));
  gallery_->Enabled = false;
  Click(2);
  EXPECT_EQ(gallery_->MultiSelectedImages(), std::vector<int>{1});
  EXPECT_EQ(events, 1);
}

// The double click's leading single click selects 2, which is the second select; OnDblClick runs
// once and already sees {2}.
TEST_F(GalleryTest, DoubleClickChoosesThePictureAndRunsOnDblClickOnce) {
  Fill(3);
  int doubleClicks = 0, selects = 0;
  std::vector<int> selectedAtDoubleClick;
  gallery_->OnImageSelect = [&](int) { ++selects; };
  gallery_->OnDblClick = [&] {
    ++doubleClicks;
    selectedAtDoubleClick = gallery_->MultiSelectedImages;
  };
  Click(0);
  DoubleClick(2);
  EXPECT_EQ(doubleClicks, 1);
  EXPECT_EQ(selectedAtDoubleClick, std::vector<int>{2});
  EXPECT_EQ(gallery_->MultiSelectedImages(), std::vector<int>{2});
  EXPECT_EQ(selects, 2);
}

// Returned values are the new indexes, 0 then 1. ImageUserText outside 0..Count-1 throws
// EListError. Clear fires no OnImageSelect, and a later Fill starts again at index 0 with nothing
// selected.
TEST_F(GalleryTest, PicturesComeFromFilesAndMemoryWithTheirTextsAndClearEmptiesAll) {
  ASSERT_TRUE(WritePicture(media_.filePath("Кот.jpg"), 30, 20, kColours[0], "jpeg"));
  QByteArray bmp;
  QBuffer buffer(&bmp);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(MakePicture(30, 20, kColours[1]).save(&buffer, "bmp"));

  EXPECT_EQ(gallery_->AppendImage(ui::FromQString(media_.filePath("Кот.jpg")), "Кот.jpg"_a), 0);
  EXPECT_EQ(gallery_->AppendImageData(std::string_view(bmp.constData(), std::size_t(bmp.size())),
                                      "Пёс.bmp"_a),
            1);
  EXPECT_EQ(gallery_->ImageCount(), 2);
  EXPECT_EQ(gallery_->ImageUserText[0](), "Кот.jpg"_a);
  EXPECT_EQ(gallery_->ImageUserText[1](), "Пёс.bmp"_a);
  EXPECT_THROW(gallery_->ImageUserText[2](), rtl::EListError);
  EXPECT_THROW(gallery_->ImageUserText[-1](), rtl::EListError);

  Click(1);
  int events = 0;
  gallery_->OnImageSelect = [&](int) { ++events; };
  gallery_->Clear();
  EXPECT_EQ(gallery_->ImageCount(), 0);
  EXPECT_EQ(gallery_->SelectedImage(), -1);
  EXPECT_TRUE(gallery_->MultiSelectedImages().empty());
  EXPECT_EQ(events, 0);

  Fill(1);
  EXPECT_EQ(gallery_->ImageUserText[0](), "1.png"_a);
  EXPECT_TRUE(gallery_->MultiSelectedImages().empty());
}

TEST_F(GalleryTest, WhatCannotBeDecodedBecomesAnEmptyPictureThatCanStillBeChosen) {
  Fill(1);
  QFile broken(media_.filePath("broken.png"));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  // A PNG signature followed by bytes that no decoder accepts.
  broken.write("\x89PNG\r\n\x1a\n and then nothing a decoder wants");
  broken.close();
  // Broken data, a missing file, empty data and a cut-off header each still add an entry with its
  // text.
  gallery_->AppendImage(ui::FromQString(media_.filePath("broken.png")), "broken.png"_a);
  gallery_->AppendImage(ui::FromQString(media_.filePath("missing.png")), "missing.png"_a);
  gallery_->AppendImageData(std::string_view(), "empty"_a);
  gallery_->AppendImageData("GIF89a\x01", "short"_a);
  ASSERT_EQ(gallery_->ImageCount(), 5);
  EXPECT_EQ(gallery_->ImageUserText[1](), "broken.png"_a);
  EXPECT_EQ(gallery_->ImageUserText[4](), "short"_a);

  const QImage shown = Shown();
  // An empty picture leaves the viewport's base colour where the picture would be.
  const QColor background = gallery_->Viewport()->palette().color(QPalette::Base);
  EXPECT_EQ(shown.pixelColor(InsidePicture(0)), kColours[0]);
  for (int i = 1; i < 5; ++i) EXPECT_EQ(shown.pixelColor(InsidePicture(i)), background) << i;

  Click(1);
  Click(3, Qt::ControlModifier);
  EXPECT_EQ(gallery_->MultiSelectedImages(), (std::vector<int>{1, 3}));
}

// Seven 100x100 thumbnails sit 10 pixels apart. At width 250 only two columns fit, so four rows
// reach below the viewport. Scrolling to the end shifts every ThumbRect up by the scroll value and
// brings the last one fully into view, where it can be clicked.
TEST_F(GalleryTest, ThumbnailsFillRowsOfAsManyColumnsAsFitAndScroll) {
  Fill(7);
  const int room = gallery_->Viewport()->width();
  auto columnsOf = [&] {
    // Counts the thumbnails that share the first one's top; the bound on ImageCount stops a single
    // short row from being overcounted.
    int columns = 1;
    while (columns < gallery_->ImageCount() &&
           gallery_->ThumbRect(columns).Top == gallery_->ThumbRect(0).Top)
      ++columns;
    return columns;
  };
  // One leading 10-pixel border, then 100 of thumbnail and 10 of gap per column: a room of 396
  // gives (396 - 10) / 110 = 3.
  EXPECT_EQ(columnsOf(), (room - 10) / (100 + 10));
  for (int i = 0; i < 7; ++i) {
    const ui::TRect r = gallery_->ThumbRect(i);
    EXPECT_EQ(r.Width(), 100);
    EXPECT_EQ(r.Height(), 100);
    EXPECT_GE(r.Left, 10);
    EXPECT_LE(r.Right, room);
    if (i > 0 && r.Top == gallery_->ThumbRect(i - 1).Top) {
      EXPECT_EQ(r.Left, gallery_->ThumbRect(i - 1).Right + 10);
    }
  }

  gallery_->Width = 250;
  EXPECT_EQ(columnsOf(), 2);
  const ui::TRect last = gallery_->ThumbRect(6);
  EXPECT_GT(last.Bottom, gallery_->Viewport()->height());  // below what is shown

  QScrollBar* bar = static_cast<QAbstractScrollArea*>(gallery_->Widget())->verticalScrollBar();
  bar->setValue(bar->maximum());
  EXPECT_EQ(gallery_->ThumbRect(6).Top, last.Top - bar->maximum());
  EXPECT_LE(gallery_->ThumbRect(6).Bottom, gallery_->Viewport()->height());
  Click(6);
  EXPECT_EQ(gallery_->MultiSelectedImages(), std::vector<int>{6});
}

TEST_F(GalleryTest, SelectedThumbnailsCarryAVisibleFrame) {
  Fill(3);
  Click(0);
  Click(2, Qt::ControlModifier);
  const QImage shown = Shown();
  const std::string png = std::string(QUIVORA_BINARY_DIR) + "/ui2_gallery.png";
  // Saved into the build directory to be looked at; the check asks only that saving succeeds.
  EXPECT_TRUE(ui::testing::SaveScreenshot(form_, png));

  const QColor red(255, 0, 0);
  // Pictures 0 and 2 are selected and 1 is not. The probes at 2 left, 3 above, 2 right and 1 below
  // fall inside a 3-pixel frame; 4 left is outside it, and the left edge itself is the thumbnail's
  // black line.
  for (int i = 0; i < 3; ++i) {
    const ui::TRect r = gallery_->ThumbRect(i);
    const bool selected = i != 1;
    SCOPED_TRACE(i);
    // Inside the frame's three pixels on every side, and the thumbnail's black line.
    EXPECT_EQ(shown.pixelColor(r.Left - 2, (r.Top + r.Bottom) / 2) == red, selected);
    EXPECT_EQ(shown.pixelColor((r.Left + r.Right) / 2, r.Top - 3) == red, selected);
    EXPECT_EQ(shown.pixelColor(r.Right + 2, r.Bottom - 1) == red, selected);
    EXPECT_EQ(shown.pixelColor(r.Left + 1, r.Bottom + 1) == red, selected);
    EXPECT_NE(shown.pixelColor(r.Left - 4, r.Top + 5), red);
    EXPECT_EQ(shown.pixelColor(r.Left, r.Top + 5), QColor(Qt::black));
  }
}

}  // namespace
