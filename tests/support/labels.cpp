/*
 * Finds captions that would be cut off. Every top-level window is laid out first. Then each
 * visible label that does not wrap is measured, by its widest line, against its own width and
 * against the room from its left edge to its parent's right edge. Each titled group box has its
 * style's title rectangle compared with its width. LabelLines reads the labels placed directly on
 * one control and orders them into rows by top, then left.
 */
#include "support/labels.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QWidget>

#include <algorithm>
#include <map>
#include <utility>

#include "ui/controls.h"

namespace ui::testing {

namespace {

// Places what the Qt layouts of the window hold (the panels of a status bar) in the sizes their
// widgets have now, which a window does only once it is shown; parents come before children.
void LayOut(QWidget& window) {
  QList<QWidget*> widgets = window.findChildren<QWidget*>();
  // The window goes first so that its own layout is activated before those of its children.
  widgets.prepend(&window);
  for (QWidget* widget : widgets) {
    if (QLayout* layout = widget->layout()) {
      // Invalidating first makes activate recompute sizes even when the layout counts itself as up
      // to date.
      layout->invalidate();
      layout->activate();
    }
  }
}

}  // namespace

std::string NarrowLabels() {
  std::string narrow;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    LayOut(*window);
    for (QLabel* label : window->findChildren<QLabel*>()) {
      if (label->isHidden() || label->wordWrap()) continue;
      const QFontMetrics metrics(label->font());
      int needed = 0;
      // The widest line decides: for "ab\nabcdef" the second line's width is needed.
      for (const QString& line : label->text().split(QChar('\n')))
        needed = std::max(needed, metrics.horizontalAdvance(line));
      // A label at x 350 in a 400-wide parent has room 50, however wide the label itself is.
      const int room = label->parentWidget()->width() - label->x();
      if (label->width() < needed || room < needed)
        narrow += (window->windowTitle() + ": " + label->text() + " (width " +
                   QString::number(label->width()) + ", room " + QString::number(room) + " < " +
                   QString::number(needed) + ")\n")
                      .toStdString();
    }
    for (QGroupBox* group : window->findChildren<QGroupBox*>()) {
      if (group->isHidden() || group->title().isEmpty()) continue;
      // Where the style draws the title.
      QStyleOptionGroupBox option;
      option.initFrom(group);
      option.text = group->title();
      option.textAlignment = group->alignment();
      option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
      const QRect title = group->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                         QStyle::SC_GroupBoxLabel, group);
      // right() is the last pixel inside, so the title needs right() + 1: a right of 400 in a
      // 400-wide group reports 401.
      if (title.right() >= group->width())
        narrow +=
            (window->windowTitle() + ": " + group->title() + " (group width " +
             QString::number(group->width()) + " < " + QString::number(title.right() + 1) + ")\n")
                .toStdString();
    }
  }
  return narrow;
}

std::vector<std::string> LabelLines(const TControl& holder) {
  // Labels with the same top share a row; two at the same top and left keep only the later one
  // found.
  std::map<int, std::map<int, QString>> rows;  // top, then left
  for (QLabel* label : holder.Widget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
    if (!label->isHidden()) rows[label->y()][label->x()] = label->text();
  std::vector<std::string> lines;
  for (const auto& [top, row] : rows) {
    QStringList texts;
    for (const auto& [left, text] : row) texts.append(text);
    lines.push_back(texts.join(QChar(' ')).toStdString());
  }
  return lines;
}

}  // namespace ui::testing
