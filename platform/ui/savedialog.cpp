/*
 * Fills a save request from the component's properties, asks the application's dialog service, and
 * copies back the chosen name and filter unless cancelled.
 */
#include "savedialog.h"

#include "application.h"

namespace ui {

bool TSaveDialog::Execute() {
  SaveDialogRequest request;
  request.owner = owner_;
  request.title = Title;
  request.fileName = FileName;
  request.filter = Filter;
  request.filterIndex = FilterIndex;
  request.defaultExt = DefaultExt;
  std::optional<SaveDialogResult> result = Application->Dialogs().SaveDialog(request);
  if (!result) return false;
  FileName = result->fileName;
  FilterIndex = result->filterIndex;
  return true;
}

}  // namespace ui
