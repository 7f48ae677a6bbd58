/*
 * Draws a pie chart from a series of slices and a radius. Each change to the series calls
 * changed_, which the chart sets to schedule a repaint of its widget. Painting sums the positive
 * values and then draws each positive slice clockwise from twelve o'clock, with its angle in
 * proportion to the total.
 */
#include "piechart.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

namespace ui {

void TPieSeries::Clear() {
  slices_.clear();
  if (changed_) changed_();
}

void TPieSeries::Add(double value, TColor color) {
  slices_.push_back({value, color});
  if (changed_) changed_();
}

void TPieSeries::SetRadius(int radius) {
  radius_ = radius;
  if (changed_) changed_();
}

TPieChart::TPieChart(TControl* parent) : TControl(parent, new QWidget) {
  // series_ is a member of the chart, so the captured this lives as long as the series.
  series_.changed_ = [this] { Widget()->update(); };
}

bool TPieChart::HandleEvent(QObject* target, QEvent* event) {
  if (target != Widget() || event->type() != QEvent::Paint)
    return TControl::HandleEvent(target, event);
  double total = 0;
  for (const TPieSeries::Slice& slice : series_.slices_)
    if (slice.value > 0) total += slice.value;
  // With no positive value the widget stays blank, and the paint event still counts as handled.
  if (total <= 0) return true;
  QPainter painter(Widget());
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  const int r = series_.radius_;
  // The circle is centred in the widget and is not clipped to fit it.
  const QRectF circle(Widget()->width() / 2.0 - r, Widget()->height() / 2.0 - r, 2.0 * r, 2.0 * r);
  // From twelve o'clock, clockwise; Qt counts sixteenths of a degree, counter-clockwise.
  int start = 90 * 16;
  double done = 0;
  for (const TPieSeries::Slice& slice : series_.slices_) {
    if (slice.value <= 0) continue;
    done += slice.value;
    // The end is taken from the running sum, so rounding errors do not pile up. For values 1 and 3
    // the total is 4: the first slice ends at 0, a span of -1440 (a quarter), and the second at
    // -4320, which closes the circle.
    const int end = 90 * 16 - int(done / total * 360 * 16 + 0.5);
    painter.setBrush(ToQColor(slice.color));
    painter.drawPie(circle, start, end - start);
    start = end;
  }
  return true;
}

}  // namespace ui
