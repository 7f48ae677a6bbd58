/*
 * Draws a pie chart on a shown form and reads pixel colours back from a grab of its widget. This
 * checks slice order and angles, a cleared series that paints nothing, and a single slice with a
 * zero partner that fills the whole circle.
 */
#include "ui/piechart.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include "support/form_test.h"

namespace {

using PieChartTest = ui::testing::FormTest;

// Renders the widget into an image, so the tests judge what was painted rather than the series
// data.
QImage Drawn(ui::TPieChart& chart) { return chart.Widget()->grab().toImage(); }

TEST_F(PieChartTest, SlicesShareTheCircleClockwiseFromTwelve) {
  auto* chart = form_.Add<ui::TPieChart>();
  chart->SetBounds(0, 0, 162, 121);
  form_.Show();
  chart->Series->Add(75, ui::clGreen);
  chart->Series->Add(25, ui::clRed);
  ASSERT_EQ(chart->Series->Count(), 2);
  EXPECT_EQ(chart->Series->Value(0), 75);
  EXPECT_EQ(chart->Series->SliceColor(1), ui::clRed);

  const QImage image = Drawn(*chart);
  // 81 and 60 are half of 162 and 121, rounded down; every point sampled 30 to 40 pixels out lies
  // well inside the circle.
  const int cx = 81, cy = 60;
  // Three quarters green from twelve o'clock clockwise, the last quarter red.
  EXPECT_EQ(image.pixelColor(cx + 30, cy - 10), ui::ToQColor(ui::clGreen));
  EXPECT_EQ(image.pixelColor(cx - 10, cy + 30), ui::ToQColor(ui::clGreen));
  EXPECT_EQ(image.pixelColor(cx - 30, cy + 10), ui::ToQColor(ui::clGreen));
  EXPECT_EQ(image.pixelColor(cx - 25, cy - 25), ui::ToQColor(ui::clRed));
  // Outside the radius of 60 nothing is drawn.
  EXPECT_NE(image.pixelColor(cx + 75, cy), ui::ToQColor(ui::clGreen));
}

TEST_F(PieChartTest, AClearedChartDrawsNoSliceAndOneSliceFillsTheCircle) {
  auto* chart = form_.Add<ui::TPieChart>();
  chart->SetBounds(0, 0, 162, 121);
  form_.Show();
  chart->Series->Add(40, ui::clGreen);
  chart->Series->Clear();
  EXPECT_EQ(chart->Series->Count(), 0);
  EXPECT_NE(Drawn(*chart).pixelColor(81, 60), ui::ToQColor(ui::clGreen));

  // The zero-valued green slice must take no share of the circle, so all four points 40 pixels
  // from the centre, one per quarter, stay red.
  chart->Series->Add(100, ui::clRed);
  chart->Series->Add(0, ui::clGreen);
  const QImage image = Drawn(*chart);
  for (auto [x, y] : {std::pair{81 + 40, 60}, {81 - 40, 60}, {81, 60 - 40}, {81, 60 + 40}})
    EXPECT_EQ(image.pixelColor(x, y), ui::ToQColor(ui::clRed)) << x << "," << y;
}

}  // namespace
