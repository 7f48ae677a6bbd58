// Files and folders. Names inside the programs are Windows-1251; on disk they are UTF-8, and
// SystemPath converts at this boundary.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "rtl/errors.h"
#include "rtl/text.h"

namespace rtl {

std::string SystemPath(std::string_view name);

// The message of a failed operation on a file or folder, the system's reason for errno after
// it: «Не удаётся <action> "<name>". <reason>», action as "открыть файл"_a.
AnsiString FileErrorMessage(std::string_view action, const AnsiString& name);

// A path as the file system holds it: bytes that need not be text of the code page (names
// copied from Windows in its own bytes, characters Windows-1251 lacks).
struct DiskPath {
  std::string bytes;
  static DiskPath Of(std::string_view name) { return {SystemPath(name)}; }
};

// The folder the file system names path, as the programs can spell it: the path in
// Windows-1251 when it converts back unchanged; otherwise a name of the folder through a
// descriptor the process keeps open on it ("/proc/self/fd/N"), since the code page cannot hold
// its own. Without a trailing "/"; empty when the folder cannot be opened.
AnsiString FolderNamed(const DiskPath& path);

// The folder of the program file, without a trailing "/".
AnsiString AppDir();

bool FileExists(const AnsiString& fileName);  // a regular file (links followed)
bool DirectoryExists(const AnsiString& folder);
// Removes a file (not a folder); false when it cannot.
bool DeleteFile(const AnsiString& fileName);

enum class EntryKind { File, Folder, Other };
struct FolderEntry {
  AnsiString name;  // with "?" for what the code page cannot hold
  EntryKind kind;
  std::string diskName;  // the name as the file system holds it
};
// Every entry but "." and "..", hidden ones included, sorted by name as a Windows folder lists
// them, so that every machine lists a folder alike. A link counts as what it points to.
// EFOpenError when the folder cannot be listed.
std::vector<FolderEntry> ListFolder(const AnsiString& folder);

// folder + "/" + name (name alone for an empty folder), for a name taken from a file, a peer
// or a person. Empty when the name
// would leave the folder or is no name: empty, ".", "..", or holding "/" or NUL.
AnsiString SafeJoin(std::string_view folder, std::string_view name);
// The file that name, written as on Windows, names under folder. "\\" and "/" both separate
// folders, "." stays and ".." goes up one. Each part is the entry of that name when it exists,
// else the one entry whose name equals it without regard to case (as UTF-16), else the name as
// it is, so that opening it fails as usual. Empty when the name is no name or leaves the
// folder: empty, naming the folder itself, absolute (a leading separator), going above the
// folder, holding NUL, or through a link that leads out of it.
AnsiString FindInFolder(std::string_view folder, std::string_view name);

// Removes a folder that is empty; false when it cannot.
bool RemoveEmptyFolder(const AnsiString& folder);
// Makes a folder with every missing folder above it; true when the folder exists afterwards.
bool ForceDirectories(const AnsiString& folder);

// Renames from to to unless to exists; false when it exists or the rename fails.
bool MoveFileNoReplace(const AnsiString& from, const AnsiString& to);
bool MoveFileNoReplace(const DiskPath& from, const DiskPath& to);

// A folder of this process only (mode 0700) under $TMPDIR or /tmp, removed with its contents
// by Remove() or the destructor. When the temporary folder cannot take it, it is made in the
// user's private places: $XDG_RUNTIME_DIR, else "quivora" in the user's cache folder.
// Creating one first sweeps the folders of the same prefix that processes of this user left
// behind there when they died.
class PrivateTempFolder {
 public:
  explicit PrivateTempFolder(std::string_view prefix);  // EFOpenError when no place takes it
  PrivateTempFolder(const PrivateTempFolder&) = delete;
  PrivateTempFolder& operator=(const PrivateTempFolder&) = delete;
  ~PrivateTempFolder() { Remove(); }

  const AnsiString& Path() const { return path_; }  // empty once removed
  void Remove();

 private:
  AnsiString path_;
  std::string systemPath_;  // as on disk, for the removal
};

// A new folder that only this user can enter (mode 0700) under $TMPDIR or /tmp, named prefix +
// "-" and random letters, that stays until it is removed: for files the user may still need
// when the program has ended. EFOpenError when it cannot be made.
AnsiString MakePrivateFolder(std::string_view prefix);

// The whole content of a file; EFOpenError or EReadError.
std::string ReadWholeFile(const AnsiString& fileName);
// Writes bytes to a temporary file in the same folder, flushes it to disk and renames it over
// fileName. A symbolic link stays: the file it leads to is the one replaced (or created, for a
// link that leads nowhere; EFOpenError for links in a loop). On failure (EFOpenError or
// EWriteError) the old file stays whole and no temporary file is left. At the process's first
// save into a folder, the temporary files that saves of any file of it left when they were
// stopped outright (killed, or ended by a file-size limit) are removed first; those of saves
// still running stay.
void ReplaceFile(const AnsiString& fileName, std::string_view bytes);
void ReplaceFile(const DiskPath& path, std::string_view bytes);
// The same for a file that must not exist yet: false, and nothing written, when fileName
// exists (a link of that name, even one that leads nowhere, counts); the check and the rename
// are one step, so a file made meanwhile is not replaced.
bool WriteNewFile(const AnsiString& fileName, std::string_view bytes);

}  // namespace rtl
