#include "program/shell_program.h"

#include "images/skin_image.h"

#include "windows/Unit1.h"
#include "windows/Unit10.h"
#include "windows/Unit11.h"
#include "windows/Unit12.h"
#include "windows/Unit13.h"
#include "windows/Unit14.h"
#include "windows/Unit15.h"
#include "windows/Unit2.h"
#include "windows/Unit3.h"
#include "windows/Unit4.h"
#include "windows/Unit5.h"
#include "windows/Unit6.h"
#include "windows/Unit7.h"
#include "windows/Unit9.h"

namespace shell {

ShellProgram::ShellProgram(ui::TApplication& application, ShellProcess process,
                           ShellVariant variant)
    : Application(application),
      Variant(variant),
      AppDir(process.AppDir),
      process_(std::move(process)) {
  Application.Title = ShellTitle();
  // Before any window: pictures decode only once the image library has started.
  images::StartImageLibrary();
  // The fixed order; the first window is the main window, and only it is shown at first: the
  // test list, or in the packed shell the personal data.
  if (!Packed()) Form1 = Application.CreateForm<TForm1>(*this);
  Form2 = Application.CreateForm<TForm2>(*this);
  Form3 = Application.CreateForm<TForm3>(*this);
  Form4 = Application.CreateForm<TForm4>(*this);
  Form5 = Application.CreateForm<TForm5>(*this);
  Form6 = Application.CreateForm<TForm6>(*this);
  Form7 = Application.CreateForm<TForm7>(*this);
  Form9 = Application.CreateForm<TForm9>(*this);
  Form10 = Application.CreateForm<TForm10>();
  if (!Packed()) Form11 = Application.CreateForm<TForm11>(*this);
  Form12 = Application.CreateForm<TForm12>(*this);
  Form13 = Application.CreateForm<TForm13>();
  Form14 = Application.CreateForm<TForm14>(State);
  Form15 = Application.CreateForm<TForm15>();
  // The answer panels open the dialogs created after the testing window.
  Form3->BindAnswerHandlers();
}

ShellProgram::~ShellProgram() = default;

}  // namespace shell
