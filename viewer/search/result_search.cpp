/*
 * Decides whether a result row meets a search query. The constructor turns the query's value once
 * into the form its criterion compares: an integer, a date text, or upper-cased UTF-16. Matches
 * then takes the row's cell for that criterion and compares it in the same form. The helpers map a
 * criterion to its cell and a comparison to its operator.
 */
#include "search/result_search.h"

#include "rtl/convert.h"

namespace viewer {

namespace {

bool IsNumeric(SearchCriterion criterion) {
  return criterion == kByRight || criterion == kByWrong || criterion == kByPercent;
}

const rtl::AnsiString& TextOf(const ResultRow& row, SearchCriterion criterion) {
  switch (criterion) {
    case kByName:
      return row.name;
    case kByGroup:
      return row.cells[kGroupCell];
    case kByTestName:
      return row.cells[kTestCell];
    case kByDate:
      return row.cells[kDateCell];
    case kByRight:
      return row.cells[kRightCell];
    case kByWrong:
      return row.cells[kWrongCell];
    case kByPercent:
      break;
  }
  // kByPercent, and any value outside the enum, reads the percent cell.
  return row.cells[kPercentCell];
}

bool Compare(int cell, SearchComparison comparison, int value) {
  switch (comparison) {
    case kEqual:
      return cell == value;
    case kLess:
      return cell < value;
    case kGreater:
      return cell > value;
    case kNotGreater:
      return cell <= value;
    case kNotLess:
      break;
  }
  // kNotLess, like any other value, compares as >=.
  return cell >= value;
}

}  // namespace

RowFilter::RowFilter(const SearchQuery& query) : query_(query) {
  if (IsNumeric(query.criterion))
    number_ = rtl::StrToIntDecimal(query.value);
  else if (query.criterion == kByDate)
    dateText_ = rtl::DateText(query.date);
  else
    upperValue_ = rtl::UpperCaseUtf16(query.value);
}

bool RowFilter::Matches(const ResultRow& row) const {
  const rtl::AnsiString& text = TextOf(row, query_.criterion);
  if (IsNumeric(query_.criterion))
    return Compare(rtl::StrToIntDecimal(text), query_.comparison, number_);
  if (query_.criterion == kByDate) return text == dateText_;
  return !upperValue_.empty() &&
         rtl::UpperCaseUtf16(text).find(upperValue_) != std::u16string::npos;
}

}  // namespace viewer
