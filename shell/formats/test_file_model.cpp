/*
 * Maps "TypeOtvet" numbers to answer types and removes reserved names from section or key lists.
 */
#include "formats/test_file_model.h"

namespace formats::testfile {

AnswerType AnswerTypeOf(int typeOtvet) {
  return typeOtvet >= 0 && typeOtvet <= 7 ? static_cast<AnswerType>(typeOtvet) : AnswerType::Choice;
}

void RemoveFirstOfEach(rtl::TStringList& lines, std::span<const std::string_view> names) {
  for (const auto name : names)
    if (const int i = lines.IndexOf(name); i >= 0) lines.Delete(i);
}

}  // namespace formats::testfile
