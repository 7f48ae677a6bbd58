// Every label of every window of the test shell shows its whole caption.
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QWidget>

#include <string>

#include "shell_fixture.h"

namespace shell::testing {
namespace {

// The labels that are too narrow for their caption, as "window: caption (width < needed)".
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
      if (label->width() < needed)
        narrow += (window->windowTitle() + ": " + label->text() + " (" +
                   QString::number(label->width()) + " < " + QString::number(needed) + ")\n")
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
