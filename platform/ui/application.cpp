/*
 * Builds the single application object and carries the program through its life. The constructor
 * creates Qt's application, the translator and the dialog service, hands program exit to the
 * windows, starts following keyboard focus and publishes itself in the global Application. Forms
 * register through FormCreated and FormDestroyed, and the first one registered becomes the main
 * form. Run shows the main form, runs the loop and then fires every OnDestroy. Post queues work
 * onto Qt's application object, so it later runs on the UI thread through Dispatch.
 */
#include "application.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QMetaObject>
#include <QTranslator>

#include <algorithm>

#include "activation.h"
#include "forms.h"
#include "qtext.h"

namespace ui {

TApplication* Application = nullptr;

TApplication::TApplication(int& argc, char** argv)
    : qt_(std::make_unique<QApplication>(argc, argv)),
      translator_(std::make_unique<QTranslator>()),
      dialogs_(MakeQtDialogService()) {
  // The windows decide when the program ends (closing the main form), never Qt.
  QApplication::setQuitOnLastWindowClosed(false);
  // The connection needs qApp, so this runs only after the member initialisers have built qt_.
  FollowKeyboardFocus();
  // When the translation cannot be loaded, no translator is installed and Qt keeps its own texts.
  if (translator_->load(QStringLiteral("qtbase_ru"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(translator_.get());
  Application = this;
}

TApplication::~TApplication() {
  Application = nullptr;
  QCoreApplication::removeTranslator(translator_.get());
}

void TApplication::SetTitle(const rtl::AnsiString& title) {
  title_ = title;
  QCoreApplication::setApplicationName(ToQString(title));
}

void TApplication::FormCreated(TForm& form) {
  forms_.push_back(&form);
  if (!mainForm_) mainForm_ = &form;
  Fire(form.OnCreate);
}

void TApplication::FormDestroyed(TForm& form) {
  std::erase(forms_, &form);
  if (mainForm_ == &form) mainForm_ = nullptr;
}

int TApplication::Run() {
  if (!terminated_) {
    if (mainForm_) mainForm_->Show();
    // Showing the main form runs handlers that may call Terminate, so the flag is checked again
    // before entering the loop.
    if (!terminated_) QApplication::exec();
  }
  // OnDestroy handlers may destroy forms, which erases them from forms_; iterating over a copy
  // keeps the iterators valid.
  std::vector<TForm*> forms = forms_;
  std::for_each(forms.rbegin(), forms.rend(), [](TForm* form) { Fire(form->OnDestroy); });
  return 0;
}

void TApplication::Terminate() {
  terminated_ = true;
  QCoreApplication::exit(0);  // also ends every nested loop
}

void TApplication::ProcessMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void TApplication::Post(std::function<void()> work) {
  // A queued call on the application object runs from its event loop after the current event,
  // never inside the caller.
  QMetaObject::invokeMethod(
      qt_.get(), [work = std::move(work)] { Dispatch(work); }, Qt::QueuedConnection);
}

void TApplication::ShowException(const rtl::AnsiString& message) {
  dialogs_->MessageBox(nullptr, message, title_, BoxKind::Error);
}

void TApplication::SetDialogs(std::unique_ptr<DialogService> dialogs) {
  dialogs_ = std::move(dialogs);
}

}  // namespace ui
