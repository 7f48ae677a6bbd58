// INI files. Section and key names compare without regard to case, by the Windows-1251 rules.
// TMemIniFile holds the whole text in memory (the test files build on it); TIniFile reads and
// writes a plain profile file such as "settings.ini" at every call.
#pragma once

#include <cstddef>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "rtl/stringlist.h"
#include "rtl/text.h"

namespace rtl {

class TCustomIniFile {
 public:
  explicit TCustomIniFile(AnsiString fileName) : fileName_(std::move(fileName)) {}
  virtual ~TCustomIniFile() = default;
  TCustomIniFile(const TCustomIniFile&) = delete;
  TCustomIniFile& operator=(const TCustomIniFile&) = delete;

  const AnsiString& FileName() const { return fileName_; }

  // def when the section or the key is missing; a key with nothing after "=" reads as "".
  virtual AnsiString ReadString(std::string_view section, std::string_view ident,
                                std::string_view def) const = 0;
  virtual void WriteString(std::string_view section, std::string_view ident,
                           std::string_view value) = 0;
  // A value longer than two characters that begins with "0x" is hexadecimal; otherwise the
  // integer text of StrToInt. def for anything else, the empty value included.
  virtual int ReadInteger(std::string_view section, std::string_view ident, int def) const;
  virtual void WriteInteger(std::string_view section, std::string_view ident, int value);
  // ReadInteger with the default 1 or 0; true when the result is not 0.
  virtual bool ReadBool(std::string_view section, std::string_view ident, bool def) const;
  virtual void WriteBool(std::string_view section, std::string_view ident, bool value);
  // The key names of a section, in file order.
  virtual void ReadSection(std::string_view section, TStringList& strings) const = 0;
  // The section names, in file order.
  virtual void ReadSections(TStringList& strings) const = 0;
  // The "name=value" lines of a section, in file order.
  virtual void ReadSectionValues(std::string_view section, TStringList& strings) const = 0;
  virtual void EraseSection(std::string_view section) = 0;
  virtual void DeleteKey(std::string_view section, std::string_view ident) = 0;
  // Writes what is held in memory to the file, where the class holds anything.
  virtual void UpdateFile() = 0;

 private:
  AnsiString fileName_;
};

// An INI text held in memory. Every header line opens a section of its own, so a name may
// occur twice; a lookup finds the last section of a name and, in it, the last line of a key.
class TMemIniFile : public TCustomIniFile {
 public:
  // With a file name, the file's text is loaded when the file exists, and UpdateFile writes it
  // back. Without one the store starts empty and UpdateFile does nothing.
  explicit TMemIniFile(AnsiString fileName = {});

  AnsiString ReadString(std::string_view section, std::string_view ident,
                        std::string_view def) const override;
  void WriteString(std::string_view section, std::string_view ident,
                   std::string_view value) override;
  // Whether the section found holds the key.
  bool ValueExists(std::string_view section, std::string_view ident) const;
  void ReadSection(std::string_view section, TStringList& strings) const override;
  void ReadSections(TStringList& strings) const override;
  void ReadSectionValues(std::string_view section, TStringList& strings) const override;
  // Removes every section of the name.
  void EraseSection(std::string_view section) override;
  // Removes every line of the key from the section found.
  void DeleteKey(std::string_view section, std::string_view ident) override;
  void UpdateFile() override;

  void Clear() {
    sections_.clear();
    lastSection_.clear();
  }
  // Replaces the content by the lines: each is trimmed of characters up to 32; empty lines,
  // lines beginning with ";" and lines before the first header are dropped; "[name]" opens a
  // section; a line with "=" is stored as trimmed name, "=", trimmed value; any other line is
  // stored as it is.
  void SetStrings(const TStringList& lines);
  // For every section "[name]", its lines as stored and one empty line.
  void GetStrings(TStringList& lines) const;

 private:
  // Names are looked up by their capitals, so that a file of many sections or keys is read in
  // time that grows with its size.
  using LastIndex = std::unordered_map<AnsiString, std::size_t>;
  struct Section {
    AnsiString name;
    std::vector<AnsiString> lines;
    LastIndex lastKey;  // the last line of each key name

    void IndexLine(std::size_t line);
    void IndexLines();
    const AnsiString* FindKey(std::string_view ident) const;
  };
  const Section* FindSection(std::string_view name) const;
  Section* FindSection(std::string_view name);
  void IndexSections();

  std::vector<Section> sections_;
  LastIndex lastSection_;  // the last section of each name
};

// A plain profile file, read anew at every call and rewritten at every change. Reads take the
// first section of a name and its first line of a key. A write replaces that one line, or adds
// the key at the end of the section, or the section at the end of the file (creating the
// file), and keeps every other line byte for byte.
class TIniFile : public TCustomIniFile {
 public:
  using TCustomIniFile::TCustomIniFile;

  AnsiString ReadString(std::string_view section, std::string_view ident,
                        std::string_view def) const override;
  void WriteString(std::string_view section, std::string_view ident,
                   std::string_view value) override;
  void ReadSection(std::string_view section, TStringList& strings) const override;
  void ReadSections(TStringList& strings) const override;
  void ReadSectionValues(std::string_view section, TStringList& strings) const override;
  void EraseSection(std::string_view section) override;
  void DeleteKey(std::string_view section, std::string_view ident) override;
  // Every change is already on disk.
  void UpdateFile() override {}
};

}  // namespace rtl
