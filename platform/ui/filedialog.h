// How the programs' Qt file dialogs (saving, choosing a folder) are set up, in one place.
#pragma once

class QFileDialog;

namespace ui {

// Qt's own dialog widgets, never the desktop's, since only these can be kept from reading
// what they list: a file's type and icon come from its name and kind alone, so that a FIFO or
// a file such as /proc/kmsg in a listed folder never blocks the dialog. Its texts are Russian
// (Qt's translation and the types), and its type and date columns are wide enough for their
// texts.
void PrepareFileDialog(QFileDialog& dialog);

}  // namespace ui
