/*
 * Wraps anywhere once a run without spaces passes 256 characters.
 */
#include "textwrap.h"

namespace ui {

namespace {
constexpr qsizetype kLongestWord = 256;
}  // namespace

QTextOption::WrapMode WrapModeFor(const QString& text) {
  qsizetype run = 0;
  for (const QChar c : text) {
    // A space resets the run; the 257th character in a row decides.
    run = c.isSpace() ? 0 : run + 1;
    if (run > kLongestWord) return QTextOption::WrapAnywhere;
  }
  return QTextOption::WrapAtWordBoundaryOrAnywhere;
}

}  // namespace ui
