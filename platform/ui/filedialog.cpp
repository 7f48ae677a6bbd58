#include "filedialog.h"

#include <QDate>
#include <QDateTime>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHeaderView>
#include <QLocale>
#include <QStyle>
#include <QTime>
#include <QTreeView>

#include <algorithm>

#include "qtext.h"

namespace ui {
namespace {

// Qt's own provider asks the MIME database, which reads a file whose name says nothing.
class NameOnlyIconProvider : public QFileIconProvider {
 public:
  using QFileIconProvider::icon;
  QIcon icon(const QFileInfo& info) const override {
    return icon(info.isDir() ? QFileIconProvider::Folder : QFileIconProvider::File);
  }
  QString type(const QFileInfo& info) const override {
    if (info.isDir()) return ToQString("Папка"_a);
    const QString suffix = info.suffix();
    if (suffix.isEmpty()) return ToQString("Файл"_a);
    return ToQString("Файл \""_a) + suffix.toUpper() + QChar('"');
  }
};

// The columns of the detailed view, as Qt's file system model numbers them.
constexpr int kTypeColumn = 2;
constexpr int kDateColumn = 3;

// Wide enough for any date the model shows (in the system locale's short form), where Qt sizes
// the column for an American date of a narrower form.
int DateColumnWidth(const QTreeView& view) {
  const QFontMetrics metrics(view.font());
  int widest = 0;
  for (int month = 1; month <= 12; ++month) {
    const QDateTime sample(QDate(2028, month, 28), QTime(23, 58, 58));
    widest = std::max(widest, metrics.horizontalAdvance(
                                  QLocale::system().toString(sample, QLocale::ShortFormat)));
  }
  // The item's text margins, as the style lays the text out, and a digit to spare.
  const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
  return widest + 2 * margin + metrics.horizontalAdvance(QChar('0'));
}

}  // namespace

void PrepareFileDialog(QFileDialog& dialog) {
  // One provider for every dialog, never destroyed: the model's thread may use it until the
  // model is gone.
  static NameOnlyIconProvider* const provider = new NameOnlyIconProvider;
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setIconProvider(provider);
  if (auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
    QHeaderView* header = view->header();
    header->setSectionResizeMode(kTypeColumn, QHeaderView::ResizeToContents);
    header->resizeSection(kDateColumn,
                          std::max({header->sectionSize(kDateColumn), DateColumnWidth(*view),
                                    header->sectionSizeHint(kDateColumn)}));
  }
}

}  // namespace ui
