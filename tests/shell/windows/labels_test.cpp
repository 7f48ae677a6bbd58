// Every label of every window of the test shell shows its whole caption.
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QWidget>

#include <string>

#include "support/shell_fixture.h"

namespace shell::testing {
namespace {

// The labels that are too narrow for their caption, or lie too near the right edge of what
// holds them to show it, as "window: caption (width, room < needed)".
// A label counts when it is not hidden itself, so those of a panel shown later count too;
// a word-wrapped label breaks its caption into its width and is left out.
std::string NarrowLabels() {
  std::string narrow;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    for (QLabel* label : window->findChildren<QLabel*>()) {
      if (label->isHidden() || label->wordWrap()) continue;
      const QFontMetrics metrics(label->font());
      int needed = 0;
      for (const QString& line : label->text().split(QChar('\n')))
        needed = std::max(needed, metrics.horizontalAdvance(line));
      const int room = label->parentWidget()->width() - label->x();
      if (label->width() < needed || room < needed)
        narrow += (window->windowTitle() + ": " + label->text() + " (width " +
                   QString::number(label->width()) + ", room " + QString::number(room) + " < " +
                   QString::number(needed) + ")\n")
                      .toStdString();
    }
  }
  return narrow;
}

TEST_F(ShellTest, EveryShownLabelOfEveryWindowIsAsWideAsItsCaption) {
  WriteTest("Base/A/t.qv");
  Start();
  ASSERT_FALSE(endCode.has_value());
  EXPECT_EQ(NarrowLabels(), "");
}

}  // namespace
}  // namespace shell::testing
