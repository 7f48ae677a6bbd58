// Which result rows a search picks: a part of the name, group or test name, an exact date, or
// a comparison of the correct count, the wrong count or the percent with a number. The search
// window tests the rows of the main list with it one by one.
#pragma once

#include "protocols/protocol_folder.h"
#include "rtl/clock.h"
#include "rtl/text.h"

namespace viewer {

// In the order of the search window's criterion list.
enum SearchCriterion { kByName, kByGroup, kByTestName, kByDate, kByRight, kByWrong, kByPercent };
// In the order of its comparison list: "=", "<", ">", "<=", ">=".
enum SearchComparison { kEqual, kLess, kGreater, kNotGreater, kNotLess };

struct SearchQuery {
  SearchCriterion criterion = kByName;
  SearchComparison comparison = kEqual;
  rtl::AnsiString value;  // the typed value of every criterion but the date
  rtl::TDateTime date;    // the day of the date criterion
};

class RowFilter {
 public:
  // rtl::EConvertError when a numeric criterion's value is no integer (sign and digits).
  explicit RowFilter(const SearchQuery& query);

  // Text criteria: the value occurs in the row's text, both upper-cased as UTF-16 (an empty
  // value matches nothing). Date: the date cell is the day as "dd.mm.yyyy". Numbers: the cell
  // compares with the value as asked; rtl::EConvertError when the cell is no integer.
  bool Matches(const ResultRow& row) const;

 private:
  SearchQuery query_;
  std::u16string upperValue_;
  rtl::AnsiString dateText_;
  int number_ = 0;
};

}  // namespace viewer
