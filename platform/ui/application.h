// The application object: Qt's application, the title, the forms in the order the program
// creates them, the main form, the message loop and the dialog service.
//
//   ui::TApplication app(argc, argv);
//   app.Title = "Quivora"_a;
//   auto form1 = app.CreateForm<TForm1>(program);   // the first form becomes the main form
//   return app.Run();
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "dialogs.h"
#include "dispatcher.h"
#include "property.h"
#include "rtl/text.h"

class QApplication;
class QTranslator;

namespace ui {

class TForm;

class TApplication {
 public:
  // One per process. Loads Qt's Russian translation so that standard buttons read in Russian.
  TApplication(int& argc, char** argv);
  ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  rtl::AnsiString GetTitle() const { return title_; }
  void SetTitle(const rtl::AnsiString& title);
  TForm* GetMainForm() const { return mainForm_; }

  Property<&TApplication::GetTitle, &TApplication::SetTitle> Title{this};
  Property<&TApplication::GetMainForm> MainForm{this};

  // Constructs a form, registers it (the first one becomes the main form) and runs its
  // OnCreate. The caller owns the form; it must outlive the message loop.
  template <class F, class... Args>
  std::unique_ptr<F> CreateForm(Args&&... args) {
    auto form = std::make_unique<F>(std::forward<Args>(args)...);
    FormCreated(*form);
    return form;
  }

  // Shows the main form and runs the message loop until Terminate (or the main form closes);
  // then runs OnDestroy of every form, the last created first. Returns the exit code.
  int Run();
  // Ends the message loop and every modal loop; before Run it makes Run return at once.
  void Terminate();
  bool Terminated() const { return terminated_; }
  // Handles every pending event: timers and clicks run inside it.
  void ProcessMessages();
  // Runs work on the UI thread, from any thread; work posted from one thread runs in order.
  void Post(std::function<void()> work);

  // The default error box: the message in a box captioned with the title.
  void ShowException(const rtl::AnsiString& message);

  DialogService& Dialogs() { return *dialogs_; }
  // Installs another dialog service (tests install a scripted one).
  void SetDialogs(std::unique_ptr<DialogService> dialogs);

  // Internal to the layer: forms register and unregister themselves.
  void FormCreated(TForm& form);
  void FormDestroyed(TForm& form);

 private:
  std::unique_ptr<QApplication> qt_;
  std::unique_ptr<QTranslator> translator_;
  std::unique_ptr<DialogService> dialogs_;
  rtl::AnsiString title_;
  std::vector<TForm*> forms_;
  TForm* mainForm_ = nullptr;
  bool terminated_ = false;
};

// The application of the process, set while it exists.
extern TApplication* Application;

}  // namespace ui
