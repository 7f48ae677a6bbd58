// The viewer's side of the protocol files that the shells save: which files of a folder are
// listed, how one is read into lines, the values a result row takes from those lines, the file
// a row stands for, and the rewrite that completes a taker's name. No windows here: the main
// window lets its messages run between the files and fills its list from the rows.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rtl/files.h"
#include "rtl/stringlist.h"
#include "rtl/text.h"

namespace viewer {

// The cells of a result row, in the order of the list's columns after the name.
enum ResultCell {
  kGroupCell,
  kTestCell,
  kDateCell,
  kTimeCell,
  kRightCell,
  kWrongCell,
  kPercentCell
};
inline constexpr int kResultCells = 7;

struct ResultRow {
  rtl::AnsiString name;  // the taker's name, the row's caption
  std::array<rtl::AnsiString, kResultCells> cells;
};

// The largest file read as a protocol. The shells write a few lines a question, kilobytes; a
// file far larger is no protocol, and reading it whole would hold the window and the memory.
inline constexpr std::int64_t kLargestProtocolFile = 16 << 20;

// The full path of every protocol file (name ending in ".qvl", in any case) of folder, in the
// order the file system lists them; folders are skipped. Paths are as the file system holds
// them, so that names which are no text of the code page are read too. folder ends in "/".
// EFOpenError when the folder cannot be listed.
std::vector<rtl::DiskPath> CollectProtocolFiles(const rtl::AnsiString& folder);

// Replaces lines by the unscrambled lines of the file: EFOpenError, or EReadError also for a
// file larger than kLargestProtocolFile, which is not read.
void LoadProtocolFile(const rtl::DiskPath& path, rtl::TStringList& lines);
// The same for the bytes of a file: unscrambled, then split at CR LF, CR or LF; a NUL ends them.
void ReadProtocolBytes(std::string bytes, rtl::TStringList& lines);
// The protocol file bytes of lines, each line followed by CR LF.
rtl::AnsiString ProtocolBytes(const rtl::TStringList& lines);

// The values of a protocol's lines. Each reads as the shell writes: the name and group after
// "= " on lines 2 and 3, test, date and time from line 0 ("...: Физика от (14.12.2026\10:05:33)"),
// the counts and percent after "= " on the first lines that hold their markers.
rtl::AnsiString ReadTakerName(const rtl::TStringList& lines);
rtl::AnsiString ReadGroup(const rtl::TStringList& lines);  // "неизвестно" when empty
rtl::AnsiString ReadTestName(const rtl::TStringList& lines);
rtl::AnsiString ReadTestDate(const rtl::TStringList& lines);
rtl::AnsiString ReadTestTime(const rtl::TStringList& lines);
rtl::AnsiString ReadCorrectCount(const rtl::TStringList& lines);
rtl::AnsiString ReadWrongCount(const rtl::TStringList& lines);
rtl::AnsiString ReadPercent(const rtl::TStringList& lines);

// The row of a protocol; nullopt for lines that hold none (fewer than four lines, or an empty
// first line).
std::optional<ResultRow> ReadResultRow(const rtl::TStringList& lines);

// The rows of every protocol file of folder, in collection order. A file that cannot be read
// or holds no row is passed over and counted; the files after it are read all the same.
// beforeEachFile(done, total) runs before each file (the window lets its messages run there).
struct FolderRows {
  std::vector<ResultRow> rows;
  int passedOver = 0;
};
FolderRows ReadResultsFolder(const rtl::AnsiString& folder,
                             const std::function<void(int done, int total)>& beforeEachFile);

// The protocol file of a row under folder, by the automatic save's name: name + "_" + test +
// "_" + date + ".qvl". A name holding "\" stands for the part before it, and the time (":"
// turned into "-") follows the date.
rtl::AnsiString BuildProtocolFileName(const rtl::AnsiString& folder, const ResultRow& row);

// The file of a row under folder as it lies there: the name BuildProtocolFileName gives, as
// the system spells it or in Windows-1251 bytes (copied from Windows), with ".qvl" in any letter
// case. nullopt when there is none.
std::optional<rtl::DiskPath> FindProtocolFile(const rtl::AnsiString& folder, const ResultRow& row);

// Replaces the first line that holds "Ф.И.О" by line; nothing when there is none.
void ReplaceNameLine(rtl::TStringList& lines, const rtl::AnsiString& line);

// Completing a taker's name: added is appended to the row's name, in the protocol's name line
// and in its file name. The protocol is rewritten in place, atomically and keeping the file's
// mode, then moved to its new name without replacing anything there; a move that fails puts
// the old content back. Stopped at any moment, the folder holds the protocol once, old or new.
enum class Completion {
  Done,
  Unreadable,  // the row's file cannot be read
  NameTaken,   // a file of the new name exists
  NotWritten,  // the file cannot be written or moved
};
Completion CompleteTakerName(const rtl::AnsiString& folder, const ResultRow& row,
                             std::string_view added);

}  // namespace viewer
