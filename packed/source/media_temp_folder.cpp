#include "source/media_temp_folder.h"

#include <mutex>
#include <optional>

#include "formats/file_name_part.h"
#include "rtl/errors.h"
#include "rtl/files.h"
#include "rtl/process.h"
#include "rtl/streams.h"

namespace packed {

// The shut-down hook runs on a thread of its own: the making of the folder, a copy and the
// removal wait for each other, so that nothing lands in a folder that is being removed.
struct MediaTempFolder::State {
  std::mutex mutex;
  std::optional<rtl::PrivateTempFolder> folder;

  void Remove() {
    std::lock_guard lock(mutex);
    folder.reset();
  }
};

// The hook first, so that a signal that comes while the folder is made still removes it.
MediaTempFolder::MediaTempFolder() : state_(std::make_shared<State>()) {
  rtl::AddShutdownHook([state = state_] { state->Remove(); });
  std::lock_guard lock(state_->mutex);
  state_->folder.emplace("quivora-media");
}

MediaTempFolder::~MediaTempFolder() { Remove(); }

rtl::AnsiString MediaTempFolder::Path() const {
  std::lock_guard lock(state_->mutex);
  return state_->folder ? state_->folder->Path() : rtl::AnsiString();
}

rtl::AnsiString MediaTempFolder::WriteCopy(std::string_view itemName, std::string_view bytes) {
  const std::optional<rtl::AnsiString> name = formats::CleanFileName(itemName);
  if (!name) return {};
  std::lock_guard lock(state_->mutex);
  if (!state_->folder) return {};
  const rtl::AnsiString path = rtl::SafeJoin(state_->folder->Path(), *name);
  if (path.empty()) return {};
  // Written in place without a flush to disk: the copy lives no longer than the program, and
  // a copy cut short by a failed write is deleted.
  if (rtl::DropErrors([&] { rtl::TFileStream(path, rtl::FileMode::Create).WriteBuffer(bytes); }))
    return path;
  rtl::DeleteFile(path);
  return {};
}

void MediaTempFolder::DeleteCopy(std::string_view itemName) {
  const std::optional<rtl::AnsiString> name = formats::CleanFileName(itemName);
  if (!name) return;
  std::lock_guard lock(state_->mutex);
  if (!state_->folder) return;
  const rtl::AnsiString path = rtl::SafeJoin(state_->folder->Path(), *name);
  if (!path.empty()) rtl::DeleteFile(path);
}

void MediaTempFolder::Remove() { state_->Remove(); }

}  // namespace packed
