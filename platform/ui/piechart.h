// The pie chart: slices of a value and a colour, drawn as a flat circle by Qt; no title,
// legend, axes or labels. The programs keep one series per chart, as Series.
#pragma once

#include <functional>
#include <vector>

#include "controls.h"

namespace ui {

class TPieSeries {
 public:
  TPieSeries() = default;
  TPieSeries(const TPieSeries&) = delete;
  TPieSeries& operator=(const TPieSeries&) = delete;

  void Clear();
  // A slice takes its share of the sum of the values; slices of 0 or less draw nothing.
  void Add(double value, TColor color);
  int Count() const { return int(slices_.size()); }
  double Value(int index) const { return slices_.at(std::size_t(index)).value; }
  TColor SliceColor(int index) const { return slices_.at(std::size_t(index)).color; }

  int GetRadius() const { return radius_; }
  void SetRadius(int radius);
  // Of the circle, in pixels; the chart's middle is its centre.
  Property<&TPieSeries::GetRadius, &TPieSeries::SetRadius> Radius{this};

 private:
  friend class TPieChart;
  struct Slice {
    double value;
    TColor color;
  };
  std::vector<Slice> slices_;
  int radius_ = 60;
  std::function<void()> changed_;
};

class TPieChart : public TControl {
  TPieSeries series_;  // before Series, which points at it

 public:
  explicit TPieChart(TControl* parent);

  TPieSeries* const Series{&series_};

 protected:
  bool HandleEvent(QObject* target, QEvent* event) override;
};

}  // namespace ui
