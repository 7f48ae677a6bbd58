/*
 * Copies a list's lines into a vector, unchanged or converted by rtl::ToUtf8, and builds a
 * TStringList back from a vector by adding each line in order.
 */
#include "support/lists.h"

#include "rtl/text.h"

namespace support {

std::vector<rtl::AnsiString> Lines(const rtl::TStrings& list) { return {list.begin(), list.end()}; }

std::vector<std::string> Utf8Lines(const rtl::TStrings& list) {
  std::vector<std::string> lines;
  for (const rtl::AnsiString& line : list) lines.push_back(rtl::ToUtf8(line));
  return lines;
}

rtl::TStringList ListOf(const std::vector<rtl::AnsiString>& lines) {
  rtl::TStringList list;
  for (const rtl::AnsiString& line : lines) list.Add(line);
  return list;
}

}  // namespace support
