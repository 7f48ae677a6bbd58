/*
 * Implements DialogService with Qt's QMessageBox and QFileDialog, each run modally through exec()
 * while a KeyboardReturn is held. Message boxes take their caption from the caller or, for
 * MessageDlg, from MessageDlgCaption, and their buttons from the kind. The save dialog turns the
 * program's pipe-separated filter string into Qt filters and maps the chosen filter back to a
 * 1-based index. The folder picker returns a name with one trailing slash, and CloseBoxesOf
 * cancels the dialogs open under a form.
 */
#include "dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QWidget>

#include "activation.h"
#include "filedialog.h"
#include "forms.h"
#include "qtext.h"
#include "rtl/files.h"

namespace ui {

// Information, and any value outside the four kinds, gets the information caption.
rtl::AnsiString MessageDlgCaption(BoxKind kind) {
  switch (kind) {
    case BoxKind::Warning:
      return "Предупреждение"_a;
    case BoxKind::Question:
      return "Подтверждение"_a;
    case BoxKind::Error:
      return "Ошибка"_a;
    case BoxKind::Information:
      break;
  }
  return "Информация"_a;
}

namespace {

QMessageBox::Icon IconOf(BoxKind kind) {
  switch (kind) {
    case BoxKind::Warning:
      return QMessageBox::Warning;
    case BoxKind::Question:
      return QMessageBox::Question;
    case BoxKind::Error:
      return QMessageBox::Critical;
    case BoxKind::Information:
      break;
  }
  return QMessageBox::Information;
}

QWidget* WidgetOf(const TForm* owner) { return owner ? owner->Widget() : nullptr; }

BoxAnswer ShowBox(QWidget* parent, const rtl::AnsiString& text, const rtl::AnsiString& caption,
                  BoxKind kind) {
  const KeyboardReturn keyboard;
  QMessageBox box(IconOf(kind), ToQString(caption), ToQString(text),
                  kind == BoxKind::Question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
                  parent);
  // Plain text keeps characters such as '<' in the message from being read as rich text.
  box.setTextFormat(Qt::PlainText);
  int result = box.exec();
  // Any way of closing a question box other than Yes, including a reject from CloseBoxesOf, counts
  // as No.
  if (kind != BoxKind::Question) return BoxAnswer::Ok;
  return result == QMessageBox::Yes ? BoxAnswer::Yes : BoxAnswer::No;
}

// "description|pattern|description|pattern" as Qt's "description (pattern)" filters; a
// description that already ends in its pattern in brackets keeps it once.
QStringList NameFilters(const rtl::AnsiString& filter) {
  QStringList parts = ToQString(filter).split(QChar('|'));
  QStringList filters;
  // Example: "Text|*.txt;*.csv" gives "Text (*.txt *.csv)", and "Text (*.txt)|*.txt" stays "Text
  // (*.txt)". A trailing description without a pattern is dropped.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString patterns =
        QChar('(') + QString(parts[i + 1]).replace(QChar(';'), QChar(' ')) + QChar(')');
    filters << (parts[i].endsWith(patterns) ? parts[i] : parts[i] + QChar(' ') + patterns);
  }
  return filters;
}

class QtDialogService : public DialogService {
 public:
  BoxAnswer MessageBox(const TForm* owner, const rtl::AnsiString& text,
                       const rtl::AnsiString& caption, BoxKind kind) override {
    return ShowBox(WidgetOf(owner), text, caption, kind);
  }

  void MessageDlg(const rtl::AnsiString& text, BoxKind kind) override {
    // The box is parented to whichever window is active, since MessageDlg is given no owner.
    ShowBox(QApplication::activeWindow(), text, MessageDlgCaption(kind), kind);
  }

  std::optional<SaveDialogResult> SaveDialog(const SaveDialogRequest& request) override {
    const KeyboardReturn keyboard;
    QFileDialog dialog(WidgetOf(request.owner), ToQString(request.title));
    PrepareFileDialog(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    QStringList filters = NameFilters(request.filter);
    dialog.setNameFilters(filters);
    // An index outside 1 .. the number of filters leaves Qt's default choice.
    if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
      dialog.selectNameFilter(filters[request.filterIndex - 1]);
    dialog.setDefaultSuffix(ToQString(request.defaultExt));
    if (!request.fileName.empty()) dialog.selectFile(ToQString(request.fileName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    SaveDialogResult result;
    result.fileName = FromQString(dialog.selectedFiles().front());
    // indexOf gives -1 when the chosen filter is not in the list; that becomes 0 and then 1.
    result.filterIndex = int(filters.indexOf(dialog.selectedNameFilter())) + 1;
    if (result.filterIndex < 1) result.filterIndex = 1;
    return result;
  }

  std::optional<rtl::AnsiString> PickFolder(const TForm* owner,
                                            const rtl::AnsiString& title) override {
    const KeyboardReturn keyboard;
    QFileDialog dialog(WidgetOf(owner), ToQString(title));
    PrepareFileDialog(dialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    // Trailing slashes are stripped, except for the root itself, and one is added back to the
    // result. So "/home/user//" gives "/home/user/", while "/" gets none added.
    QString folder = dialog.selectedFiles().front();
    while (folder.size() > 1 && folder.endsWith(QChar('/'))) folder.chop(1);
    // As the file system names it, so that a name the code page cannot hold still opens.
    rtl::AnsiString chosen = rtl::FolderNamed({QFile::encodeName(folder).toStdString()});
    // When FolderNamed yields nothing, Qt's own conversion of the name is used.
    if (chosen.empty()) chosen = FromQString(folder);
    if (chosen != "/") chosen += '/';
    return chosen;
  }

  // findChildren searches the whole widget tree under the form; rejecting a visible dialog makes
  // its exec return as if cancelled.
  void CloseBoxesOf(const TForm& owner) override {
    for (QDialog* dialog : owner.Widget()->findChildren<QDialog*>())
      if (dialog->isVisible()) dialog->reject();
  }
};

}  // namespace

std::unique_ptr<DialogService> MakeQtDialogService() { return std::make_unique<QtDialogService>(); }

}  // namespace ui
