#include "protocol_folder.h"

#include <cerrno>
#include <exception>

#include "formats/protocol_files.h"
#include "rtl/files.h"
#include "rtl/streams.h"
#include "rtl/strings.h"

namespace viewer {
namespace {

using rtl::AnsiString;
using rtl::TStringList;

// The line from its k-th character (1-based) on: the whole line for k of 1 or less, nothing
// beyond its end.
AnsiString From(std::string_view line, int k) {
  if (k <= 1) return AnsiString(line);
  if (static_cast<std::size_t>(k) > line.size()) return {};
  return AnsiString(line.substr(static_cast<std::size_t>(k - 1)));
}

// The text of a line after its "=" and the blank behind it.
AnsiString ValueAfterEquals(std::string_view line) { return From(line, rtl::Pos("=", line) + 2); }

// A protocol's lines as views into its unscrambled bytes: what a folder load reads, without a
// copy of every line. The readers below take these or a string list alike.
struct LineViews {
  std::vector<std::string_view> lines;
  int Count() const { return int(lines.size()); }
  std::string_view operator[](int i) const { return lines[std::size_t(i)]; }
};

// ValueAfterEquals of the first line that holds marker; empty when none does.
template <class Lines>
AnsiString MarkedValue(const Lines& lines, std::string_view marker) {
  for (int i = 0; i < lines.Count(); ++i)
    if (rtl::Contains(lines[i], marker)) return ValueAfterEquals(lines[i]);
  return {};
}

// Line 0 from just after its "(": the "14.12.2026\10:05:33)" part.
template <class Lines>
AnsiString MomentPart(const Lines& lines) {
  return From(lines[0], rtl::Pos("(", lines[0]) + 1);
}

template <class Lines>
AnsiString TakerNameOf(const Lines& lines) {
  return ValueAfterEquals(lines[2]);
}

template <class Lines>
AnsiString GroupOf(const Lines& lines) {
  AnsiString group = ValueAfterEquals(lines[3]);
  return group.empty() ? "неизвестно"_a : group;
}

template <class Lines>
AnsiString TestNameOf(const Lines& lines) {
  const AnsiString rest = From(lines[0], rtl::Pos(":", lines[0]) + 2);
  const int q = rtl::Pos("от"_a, rest);
  return q < 3 ? AnsiString() : rest.substr(0, static_cast<std::size_t>(q - 2));
}

template <class Lines>
AnsiString TestDateOf(const Lines& lines) {
  const AnsiString rest = MomentPart(lines);
  const int q = rtl::Pos("\\", rest);
  return q == 0 ? AnsiString() : rest.substr(0, static_cast<std::size_t>(q - 1));
}

template <class Lines>
AnsiString TestTimeOf(const Lines& lines) {
  const AnsiString rest = MomentPart(lines);
  return rtl::Copy(rest, rtl::Pos("\\", rest) + 1, 8);
}

template <class Lines>
AnsiString PercentOf(const Lines& lines) {
  const AnsiString value = MarkedValue(lines, "Баллы в процентах"_a);
  const int r = rtl::Pos("%", value);
  return r < 3 ? AnsiString() : value.substr(0, static_cast<std::size_t>(r - 2));
}

template <class Lines>
std::optional<ResultRow> RowOf(const Lines& lines) {
  if (lines.Count() < 4 || lines[0].empty()) return std::nullopt;
  return ResultRow{TakerNameOf(lines),
                   {GroupOf(lines), TestNameOf(lines), TestDateOf(lines), TestTimeOf(lines),
                    MarkedValue(lines, "Верные ответы"_a), MarkedValue(lines, "Неверные ответы"_a),
                    PercentOf(lines)}};
}

bool IsProtocolName(std::string_view name) {
  constexpr std::string_view extension = formats::protocol::kProtocolFileExtension;
  return name.size() >= extension.size() &&
         rtl::AsciiLowerCase(name.substr(name.size() - extension.size())) == extension;
}

}  // namespace

std::vector<rtl::DiskPath> CollectProtocolFiles(const AnsiString& folder) {
  const std::string diskFolder = rtl::SystemPath(folder);
  std::vector<rtl::DiskPath> paths;
  for (const rtl::FolderEntry& entry : rtl::ListFolder(folder))
    if (entry.kind != rtl::EntryKind::Folder && IsProtocolName(entry.diskName))
      paths.push_back({diskFolder + entry.diskName});
  return paths;
}

namespace {

// The bytes of a protocol file into bytes, refusing one too large before reading it.
void ReadProtocolFileBytes(const rtl::DiskPath& path, std::string& bytes) {
  rtl::TFileStream file(path, rtl::FileMode::OpenRead);
  if (file.OpenedSize() > kLargestProtocolFile)
    throw rtl::EReadError("Файл \""_a + file.FileName() + "\" слишком велик для протокола"_a);
  bytes.resize(static_cast<std::size_t>(file.OpenedSize()));
  file.ReadBuffer(bytes.data(), file.OpenedSize());
}

}  // namespace

void LoadProtocolFile(const rtl::DiskPath& path, TStringList& lines) {
  std::string bytes;
  ReadProtocolFileBytes(path, bytes);
  ReadProtocolBytes(std::move(bytes), lines);
}

void ReadProtocolBytes(std::string bytes, TStringList& lines) {
  formats::protocol::ScrambleProtocolText(bytes.data(), bytes.size());
  lines.SetText(bytes);
}

AnsiString ProtocolBytes(const TStringList& lines) {
  return formats::protocol::ProtocolFileBytes(formats::protocol::ReportText(lines));
}

AnsiString ReadTakerName(const TStringList& lines) { return TakerNameOf(lines); }
AnsiString ReadGroup(const TStringList& lines) { return GroupOf(lines); }
AnsiString ReadTestName(const TStringList& lines) { return TestNameOf(lines); }
AnsiString ReadTestDate(const TStringList& lines) { return TestDateOf(lines); }
AnsiString ReadTestTime(const TStringList& lines) { return TestTimeOf(lines); }

AnsiString ReadCorrectCount(const TStringList& lines) {
  return MarkedValue(lines, "Верные ответы"_a);
}

AnsiString ReadWrongCount(const TStringList& lines) {
  return MarkedValue(lines, "Неверные ответы"_a);
}

AnsiString ReadPercent(const TStringList& lines) { return PercentOf(lines); }

std::optional<ResultRow> ReadResultRow(const TStringList& lines) { return RowOf(lines); }

FolderRows ReadResultsFolder(const AnsiString& folder,
                             const std::function<void(int done, int total)>& beforeEachFile) {
  const std::vector<rtl::DiskPath> paths = CollectProtocolFiles(folder);
  FolderRows result;
  result.rows.reserve(paths.size());
  std::string bytes;
  LineViews lines;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    beforeEachFile(static_cast<int>(i), static_cast<int>(paths.size()));
    std::optional<ResultRow> row;
    try {
      ReadProtocolFileBytes(paths[i], bytes);
      formats::protocol::ScrambleProtocolText(bytes.data(), bytes.size());
      rtl::SplitLines(bytes, lines.lines);
      row = RowOf(lines);
    } catch (const std::exception&) {
      // Unreadable (gone, not a regular file, too large for a protocol): counted below.
    }
    if (row)
      result.rows.push_back(std::move(*row));
    else
      ++result.passedOver;
  }
  return result;
}

AnsiString BuildProtocolFileName(const AnsiString& folder, const ResultRow& row) {
  constexpr std::string_view extension = formats::protocol::kProtocolFileExtension;
  const AnsiString& test = row.cells[kTestCell];
  const AnsiString& date = row.cells[kDateCell];
  const int p = rtl::Pos("\\", row.name);
  if (p == 0) return formats::protocol::SavedFileName(folder, row.name, test, date, extension);
  AnsiString time = row.cells[kTimeCell];
  for (char& c : time)
    if (c == ':') c = '-';
  return formats::protocol::SavedFileName(folder, row.name.substr(0, std::size_t(p - 1)), test,
                                          date + "_" + time, extension);
}

std::optional<rtl::DiskPath> FindProtocolFile(const AnsiString& folder, const ResultRow& row) {
  const AnsiString built = BuildProtocolFileName(folder, row);
  if (rtl::FileExists(built)) return rtl::DiskPath::Of(built);
  // The name without its extension, in both spellings, and any case of the extension.
  constexpr std::size_t extension = formats::protocol::kProtocolFileExtension.size();
  const std::size_t start = built.rfind('/') + 1;
  const AnsiString stem = built.substr(start, built.size() - start - extension);
  const std::string stems[] = {rtl::SystemPath(stem), stem};
  try {
    for (const rtl::FolderEntry& entry : rtl::ListFolder(folder)) {
      if (entry.kind != rtl::EntryKind::File) continue;
      const std::string_view name = entry.diskName;
      for (const std::string& s : stems)
        if (name.size() == s.size() + extension && name.starts_with(s) && IsProtocolName(name))
          return rtl::DiskPath{rtl::SystemPath(folder) + entry.diskName};
    }
  } catch (const rtl::Exception&) {
    // A folder that cannot be listed holds no file to open.
  }
  return std::nullopt;
}

void ReplaceNameLine(TStringList& lines, const AnsiString& line) {
  for (int i = 0; i < lines.Count(); ++i)
    if (rtl::Contains(lines[i], "Ф.И.О"_a)) {
      lines[i] = line;
      return;
    }
}

Completion CompleteTakerName(const AnsiString& folder, const ResultRow& row,
                             std::string_view added) {
  const std::optional<rtl::DiskPath> oldPath = FindProtocolFile(folder, row);
  if (!oldPath) return Completion::Unreadable;
  std::string oldBytes;
  TStringList lines;
  try {
    ReadProtocolFileBytes(*oldPath, oldBytes);
    ReadProtocolBytes(oldBytes, lines);
  } catch (const std::exception&) {
    return Completion::Unreadable;
  }
  ResultRow completed = row;
  completed.name += added;
  ReplaceNameLine(lines, "Ф.И.О. = "_a + completed.name);
  // The part before a "\" names the file, so such a name keeps it; any other name moves the file
  // to the whole completed name, also when the added text brings a "\".
  const bool keepsFile = rtl::Contains(row.name, "\\");
  AnsiString newPath;
  if (!keepsFile) {
    // The file keeps its own letter case of the extension.
    const std::size_t extension = formats::protocol::kProtocolFileExtension.size();
    newPath = formats::protocol::SavedFileName(
        folder, completed.name, row.cells[kTestCell], row.cells[kDateCell],
        oldPath->bytes.substr(oldPath->bytes.size() - extension));
    if (rtl::FileExists(newPath) || rtl::DirectoryExists(newPath)) return Completion::NameTaken;
  }
  try {
    rtl::ReplaceFile(*oldPath, ProtocolBytes(lines));
  } catch (const std::exception&) {
    return Completion::NotWritten;
  }
  if (keepsFile || rtl::MoveFileNoReplace(*oldPath, rtl::DiskPath::Of(newPath)))
    return Completion::Done;
  const bool taken = errno == EEXIST;
  try {
    rtl::ReplaceFile(*oldPath, oldBytes);
  } catch (const std::exception&) {
    // The protocol stays whole under its old name, with the completed name line.
  }
  return taken ? Completion::NameTaken : Completion::NotWritten;
}

}  // namespace viewer
