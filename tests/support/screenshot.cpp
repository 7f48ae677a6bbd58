/*
 * Grabs the form's widget into a pixmap and saves it as a PNG, returning false when the grab is
 * empty or the save fails.
 */
#include "screenshot.h"

#include <QPixmap>
#include <QString>
#include <QWidget>

#include "ui/forms.h"

namespace ui::testing {

bool SaveScreenshot(const TForm& form, const std::string& pngPath) {
  QPixmap picture = form.Widget()->grab();
  return !picture.isNull() && picture.save(QString::fromStdString(pngPath), "PNG");
}

}  // namespace ui::testing
