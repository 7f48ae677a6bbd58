/*
 * Implements the INI classes on top of a few line helpers. TCustomIniFile's integer and bool
 * accessors go through ReadString and WriteString, so each subclass only supplies string storage.
 * TMemIniFile keeps parsed sections in a vector, with maps from the capitalised name to a position
 * in that vector. Any erase shifts positions, so the maps are rebuilt right after it. TIniFile
 * parses the file into ProfileText on every call, edits those lines and saves them back through
 * ReplaceFile.
 */
#include "rtl/ini.h"

#include <utility>

#include "rtl/convert.h"
#include "rtl/files.h"

namespace rtl {
namespace {

bool IsHeader(std::string_view trimmed) {
  // "[]" counts as a header with an empty name; a lone "[" does not.
  return trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']';
}

AnsiString HeaderName(std::string_view trimmed) {
  // Callers check IsHeader first, so the size is at least 2 and the substring is valid.
  return Trim(trimmed.substr(1, trimmed.size() - 2));
}

// The name part of a stored line: the text before its first "=", or nothing without one.
std::string_view NameOf(std::string_view line) {
  const auto eq = line.find('=');
  return eq == std::string_view::npos ? std::string_view() : line.substr(0, eq);
}

bool IsKeyLine(std::string_view line, std::string_view ident) {
  const auto eq = line.find('=');
  // Compares the raw text before the first "=", untrimmed; TMemIniFile lines are already trimmed
  // by SetStrings, so spaces around a name do not hide it.
  return eq != std::string_view::npos && SameText(line.substr(0, eq), ident);
}

AnsiString HeaderLine(std::string_view section) {
  AnsiString line(1, '[');
  line += section;
  line += ']';
  return line;
}

AnsiString KeyLine(std::string_view ident, std::string_view value) {
  AnsiString line(ident);
  line += '=';
  line += value;
  return line;
}

}  // namespace

int TCustomIniFile::ReadInteger(std::string_view section, std::string_view ident, int def) const {
  // StrToInt already reads "0x" as hexadecimal.
  return StrToIntDef(ReadString(section, ident, ""), def);
}

void TCustomIniFile::WriteInteger(std::string_view section, std::string_view ident, int value) {
  WriteString(section, ident, IntToStr(value));
}

bool TCustomIniFile::ReadBool(std::string_view section, std::string_view ident, bool def) const {
  // A missing or non-numeric value falls back to def as 1 or 0; any other number, such as "2" or
  // "-1", reads as true.
  return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(std::string_view section, std::string_view ident, bool value) {
  WriteString(section, ident, value ? "1" : "0");
}

// ---- TMemIniFile

TMemIniFile::TMemIniFile(AnsiString fileName) : TCustomIniFile(std::move(fileName)) {
  // A missing file leaves the store empty; UpdateFile will create it later.
  if (!FileName().empty() && FileExists(FileName())) {
    TStringList lines;
    lines.LoadFromFile(FileName());
    SetStrings(lines);
  }
}

void TMemIniFile::Section::IndexLine(std::size_t line) {
  if (lines[line].find('=') != AnsiString::npos) lastKey[UpperCase(NameOf(lines[line]))] = line;
}

void TMemIniFile::Section::IndexLines() {
  // Cleared first because erasing lines shifts every later index.
  lastKey.clear();
  for (std::size_t i = 0; i < lines.size(); ++i) IndexLine(i);
}

const AnsiString* TMemIniFile::Section::FindKey(std::string_view ident) const {
  const auto it = lastKey.find(UpperCase(ident));
  // The pointer is into lines and is invalid after any line is added or removed.
  return it == lastKey.end() ? nullptr : &lines[it->second];
}

void TMemIniFile::IndexSections() {
  lastSection_.clear();
  // Ascending order lets a later section of the same name overwrite an earlier one, so the last
  // section wins.
  for (std::size_t i = 0; i < sections_.size(); ++i) lastSection_[UpperCase(sections_[i].name)] = i;
}

const TMemIniFile::Section* TMemIniFile::FindSection(std::string_view name) const {
  const auto it = lastSection_.find(UpperCase(name));
  return it == lastSection_.end() ? nullptr : &sections_[it->second];
}

TMemIniFile::Section* TMemIniFile::FindSection(std::string_view name) {
  // Reuses the const lookup; the cast only drops the const the call itself added.
  return const_cast<Section*>(std::as_const(*this).FindSection(name));
}

AnsiString TMemIniFile::ReadString(std::string_view section, std::string_view ident,
                                   std::string_view def) const {
  if (const Section* s = FindSection(section))
    if (const AnsiString* line = s->FindKey(ident)) return line->substr(line->find('=') + 1);
  return AnsiString(def);
}

bool TMemIniFile::ValueExists(std::string_view section, std::string_view ident) const {
  const Section* s = FindSection(section);
  return s && s->FindKey(ident);
}

void TMemIniFile::WriteString(std::string_view section, std::string_view ident,
                              std::string_view value) {
  Section* s = FindSection(section);
  if (!s) {
    // size() before emplace_back is the new section's index. The map stores indices, not pointers,
    // so reallocation of sections_ does not break it.
    lastSection_[UpperCase(section)] = sections_.size();
    s = &sections_.emplace_back(Section{AnsiString(section), {}, {}});
  }
  if (const auto it = s->lastKey.find(UpperCase(ident)); it != s->lastKey.end()) {
    // Only the last line of the key is rewritten, spelled with ident's case; earlier duplicates
    // stay.
    s->lines[it->second] = KeyLine(ident, value);
    return;
  }
  s->lines.push_back(KeyLine(ident, value));
  s->IndexLine(s->lines.size() - 1);
}

void TMemIniFile::ReadSection(std::string_view section, TStringList& strings) const {
  strings.Clear();
  if (const Section* s = FindSection(section))
    for (const auto& line : s->lines) strings.Add(AnsiString(NameOf(line)));
}

void TMemIniFile::ReadSections(TStringList& strings) const {
  strings.Clear();
  for (const auto& s : sections_) strings.Add(s.name);
}

void TMemIniFile::ReadSectionValues(std::string_view section, TStringList& strings) const {
  strings.Clear();
  if (const Section* s = FindSection(section))
    for (const auto& line : s->lines) strings.Add(line);
}

void TMemIniFile::EraseSection(std::string_view section) {
  // Removes every section of the name, not just the indexed one; the map is rebuilt because
  // positions shift.
  std::erase_if(sections_, [&](const Section& s) { return SameText(s.name, section); });
  IndexSections();
}

void TMemIniFile::DeleteKey(std::string_view section, std::string_view ident) {
  if (Section* s = FindSection(section)) {
    std::erase_if(s->lines, [&](const AnsiString& line) { return IsKeyLine(line, ident); });
    s->IndexLines();
  }
}

void TMemIniFile::UpdateFile() {
  // A store made without a file name is never written.
  if (FileName().empty()) return;
  TStringList lines;
  GetStrings(lines);
  lines.SaveToFile(FileName());
}

void TMemIniFile::SetStrings(const TStringList& lines) {
  std::vector<Section> sections;
  for (int i = 0; i < lines.Count(); ++i) {
    AnsiString line = Trim(lines[i]);
    // Trimming first means an indented ";" line is also a comment.
    if (line.empty() || line.front() == ';') continue;
    if (IsHeader(line)) {
      sections.push_back(Section{HeaderName(line), {}, {}});
    } else if (!sections.empty()) {
      const auto eq = line.find('=');
      if (eq != AnsiString::npos)
        line = KeyLine(Trim(line.substr(0, eq)), Trim(line.substr(eq + 1)));
      sections.back().lines.push_back(std::move(line));
    }
  }
  // Parsing goes into a local vector, so sections_ and its map are replaced together at the end.
  for (Section& s : sections) s.IndexLines();
  sections_ = std::move(sections);
  IndexSections();
}

void TMemIniFile::GetStrings(TStringList& lines) const {
  lines.Clear();
  for (const auto& s : sections_) {
    lines.Add(HeaderLine(s.name));
    for (const auto& line : s.lines) lines.Add(line);
    // The blank line after each section is dropped again by SetStrings, so a save and reload gives
    // the same sections.
    lines.Add("");
  }
}

// ---- TIniFile

namespace {

// A profile file as its lines, each with the line end it had, so that a rewrite gives back
// every untouched line byte for byte.
struct ProfileLine {
  AnsiString text;
  // "\r\n", "\n", "\r", or "" for a last line that had no line end.
  AnsiString end;
};

struct ProfileText {
  std::vector<ProfileLine> lines;

  // A missing file reads as empty; one that exists but cannot be read is an error.
  explicit ProfileText(const AnsiString& fileName) {
    if (!FileExists(fileName)) return;
    const AnsiString bytes = ReadWholeFile(fileName);
    std::size_t i = 0;
    while (i < bytes.size()) {
      const std::size_t stop = bytes.find_first_of("\r\n", i);
      if (stop == AnsiString::npos) {
        lines.push_back({bytes.substr(i), ""});
        break;
      }
      // "\r\n" is one line end; "\n\r" is two, the "\r" ending an empty line. For "a\r\nb\nc" this
      // gives ("a","\r\n"), ("b","\n"), ("c","").
      const std::size_t endLength = bytes.compare(stop, 2, "\r\n") == 0 ? 2 : 1;
      lines.push_back({bytes.substr(i, stop - i), bytes.substr(stop, endLength)});
      i = stop + endLength;
    }
  }

  void Save(const AnsiString& fileName) const {
    AnsiString bytes;
    // Concatenating text and end restores the read bytes exactly for every untouched line.
    for (const auto& line : lines) bytes += line.text + line.end;
    ReplaceFile(fileName, bytes);
  }

  // Index of the first header of the section, or -1.
  int FindSection(std::string_view section) const {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const AnsiString t = Trim(lines[i].text);
      if (IsHeader(t) && SameText(HeaderName(t), section)) return static_cast<int>(i);
    }
    return -1;
  }

  // One past the last line of the section whose header is at index header.
  int SectionEnd(int header) const {
    std::size_t i = static_cast<std::size_t>(header) + 1;
    while (i < lines.size() && !IsHeader(Trim(lines[i].text))) ++i;
    return static_cast<int>(i);
  }

  // The trimmed name and value of a key line, false for headers, comments and other lines.
  static bool SplitKey(const ProfileLine& line, AnsiString& name, AnsiString& value) {
    const AnsiString t = Trim(line.text);
    const auto eq = t.find('=');
    // "=x" passes with an empty name, and ";" lines are skipped even when they hold "=".
    if (t.empty() || t.front() == ';' || eq == AnsiString::npos) return false;
    name = Trim(t.substr(0, eq));
    value = Trim(t.substr(eq + 1));
    return true;
  }

  // Calls visit(name, value) for every key line of the first section of the name, in order.
  template <class Visit>
  void ForEachKey(std::string_view section, Visit visit) const {
    const int header = FindSection(section);
    if (header < 0) return;
    AnsiString name, value;
    // Only the first section of the name is visited; later sections of the same name are ignored.
    for (int i = header + 1, end = SectionEnd(header); i < end; ++i)
      if (SplitKey(lines[i], name, value)) visit(name, value);
  }

  // Index of the first line of the key inside the section, or -1.
  int FindKey(int header, std::string_view ident) const {
    AnsiString name, value;
    for (int i = header + 1, end = SectionEnd(header); i < end; ++i)
      if (SplitKey(lines[i], name, value) && SameText(name, ident)) return i;
    return -1;
  }

  // Inserts a new line before index at, giving the line above it a line end if it had none.
  void Insert(int at, AnsiString text) {
    // Without this, a last line that had no end would merge with the inserted line when saved.
    if (at > 0 && lines[at - 1].end.empty()) lines[at - 1].end = "\r\n";
    lines.insert(lines.begin() + at, ProfileLine{std::move(text), "\r\n"});
  }
};

}  // namespace

AnsiString TIniFile::ReadString(std::string_view section, std::string_view ident,
                                std::string_view def) const {
  const ProfileText file(FileName());
  const int header = file.FindSection(section);
  if (header < 0) return AnsiString(def);
  const int key = file.FindKey(header, ident);
  if (key < 0) return AnsiString(def);
  AnsiString name, value;
  // The result is ignored because FindKey already matched this line with SplitKey.
  ProfileText::SplitKey(file.lines[key], name, value);
  return value;
}

void TIniFile::WriteString(std::string_view section, std::string_view ident,
                           std::string_view value) {
  ProfileText file(FileName());
  int header = file.FindSection(section);
  if (header < 0) {
    // A new section goes at the end of the file, so its header index is the old line count.
    header = static_cast<int>(file.lines.size());
    file.Insert(header, HeaderLine(section));
  }
  if (const int key = file.FindKey(header, ident); key >= 0) {
    // The line keeps its line end, but indentation and the name's spelling become ident's.
    file.lines[key].text = KeyLine(ident, value);
  } else {
    // After the last non-empty line of the section, so blank lines before the next header stay.
    int at = file.SectionEnd(header);
    while (at > header + 1 && Trim(file.lines[at - 1].text).empty()) --at;
    file.Insert(at, KeyLine(ident, value));
  }
  file.Save(FileName());
}

void TIniFile::ReadSection(std::string_view section, TStringList& strings) const {
  strings.Clear();
  ProfileText(FileName()).ForEachKey(section, [&](const AnsiString& name, const AnsiString&) {
    strings.Add(name);
  });
}

void TIniFile::ReadSections(TStringList& strings) const {
  strings.Clear();
  const ProfileText file(FileName());
  for (const auto& line : file.lines)
    if (const AnsiString t = Trim(line.text); IsHeader(t)) strings.Add(HeaderName(t));
}

void TIniFile::ReadSectionValues(std::string_view section, TStringList& strings) const {
  strings.Clear();
  ProfileText(FileName()).ForEachKey(section, [&](const AnsiString& name, const AnsiString& value) {
    // Rebuilt from the trimmed name and value, so the file's spacing around "=" is not kept.
    strings.Add(KeyLine(name, value));
  });
}

void TIniFile::EraseSection(std::string_view section) {
  ProfileText file(FileName());
  const int header = file.FindSection(section);
  if (header < 0) return;
  // Removes the header and every line up to the next header, including its comments and blank
  // lines, but only for the first section of the name.
  file.lines.erase(file.lines.begin() + header, file.lines.begin() + file.SectionEnd(header));
  file.Save(FileName());
}

void TIniFile::DeleteKey(std::string_view section, std::string_view ident) {
  ProfileText file(FileName());
  const int header = file.FindSection(section);
  if (header < 0) return;
  const int key = file.FindKey(header, ident);
  if (key < 0) return;
  // Only the first line of the key goes; a later duplicate would then be the one read.
  file.lines.erase(file.lines.begin() + key);
  file.Save(FileName());
}

}  // namespace rtl
