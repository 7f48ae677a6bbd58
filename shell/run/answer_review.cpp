/*
 * Window-free helpers of the answer review, with no shared state. ReviewedLineOf turns a protocol
 * line into the header key of its answer block and its question number; GivenAnswerLines finds
 * that key in the list of given answers and returns the block's items; RightAnswerLines reads a
 * question section of the test file and builds its right answer by the answer type.
 */
#include "run/answer_review.h"

#include <stdexcept>

#include "formats/test_file_model.h"
#include "rtl/convert.h"

namespace run {

namespace key = formats::testfile;
using rtl::AnsiString;
using AnswerType = key::AnswerType;

std::optional<ReviewedLine> ReviewedLineOf(const AnsiString& line) {
  if (!rtl::Contains(line, "Вопрос"_a)) return std::nullopt;
  const int equals = rtl::Pos("=", line);
  // For "Вопрос № 12 = 3" the key is the text before " =", "Вопрос № 12", and the number is the
  // text between "№ " and " =", 12.
  ReviewedLine reviewed{rtl::Copy(line, 1, equals - 2), std::nullopt};
  const int numberSign = rtl::Pos("№"_a, line);
  if (numberSign > 0 && equals > 0)
    reviewed.number = rtl::StrToInt(rtl::Copy(line, numberSign + 2, equals - numberSign - 3));
  return reviewed;
}

std::vector<AnsiString> GivenAnswerLines(const rtl::TStrings& answers, const AnsiString& key) {
  int header = 0;
  while (header < answers.Count() && !rtl::SameText(answers[header], key)) ++header;
  for (int end = header; end < answers.Count(); ++end) {
    // The first line at or after the header that contains "#" closes the block; the items are the
    // lines strictly between them.
    if (!rtl::Contains(answers[end], "#")) continue;
    std::vector<AnsiString> items;
    for (int i = header + 1; i < end; ++i) items.push_back(answers[i]);
    return items;
  }
  return {};
}

std::vector<AnsiString> RightAnswerLines(const formats::TCryptMemIniFile& test,
                                         const AnsiString& section) {
  auto read = [&](std::string_view name) { return test.ReadString(section, name, ""); };
  std::vector<AnsiString> lines;
  switch (key::AnswerTypeOf(test.ReadInteger(section, key::kTypeOtvet, 0))) {
    case AnswerType::Typed:
      lines.push_back(read(key::kKeyBoard));
      break;
    case AnswerType::Ordering:
      lines = rtl::Split(read(key::kStr), '#');
      break;
    case AnswerType::Matching: {
      const std::vector<AnsiString> rows = rtl::Split(read(key::kVOtvetStr), '&');
      const std::vector<AnsiString> items = rtl::Split(read(key::kVSootStr), '&');
      if (items.size() < rows.size())
        throw std::runtime_error("a matching question with fewer right items than rows");
      // Each row pairs with the item at its index: row "A" and item "1#2#" give "A = 1,2".
      for (std::size_t i = 0; i < rows.size(); ++i) {
        AnsiString item = items[i];
        for (char& c : item)
          if (c == '#') c = ',';
        item.pop_back();  // the separator after the last part
        lines.push_back(rows[i] + " = " + item);
      }
      break;
    }
    case AnswerType::Phrase:
      lines.push_back(read(key::kTextEnd));
      break;
    case AnswerType::Gallery:
      // Each digit run of the picture answer becomes one line.
      lines = rtl::DigitRuns(read(key::kImgOtvet));
      break;
    case AnswerType::Area:
      // An area question gives no lines.
      break;
    case AnswerType::Choice:
    case AnswerType::MultiScale:
      // Each digit run of "TrueOtvet" names a key of the same section, and that key's text is the
      // right option.
      for (const AnsiString& number : rtl::DigitRuns(read(key::kTrueOtvet)))
        lines.push_back(read(number));
      break;
  }
  return lines;
}

}  // namespace run
