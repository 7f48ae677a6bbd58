// How the text controls wrap a text. Qt lays a run without a break opportunity out again for
// every line that it wraps into, so a long unbroken text would take time that grows with the
// square of its length; a text holding such a run is wrapped anywhere instead.
#pragma once

#include <QString>
#include <QTextOption>

namespace ui {

// At word boundaries, or anywhere when some run of the text has no blank for longer than a
// word can be.
QTextOption::WrapMode WrapModeFor(const QString& text);

}  // namespace ui
