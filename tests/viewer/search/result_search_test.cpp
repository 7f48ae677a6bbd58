// Which rows each criterion and comparison picks.
#include "search/result_search.h"

#include <gtest/gtest.h>

#include <optional>

#include "rtl/errors.h"

namespace viewer {
namespace {

// Row converts only the name, group and test from UTF-8 and passes the date and the three count
// cells through as given, so a case can put a signed, blank or non-numeric count straight into a
// cell; the time is the same "10:05:33" in every row.
ResultRow Row(const char* name, const char* group, const char* test, const char* date,
              const char* right, const char* wrong, const char* percent) {
  return ResultRow{
      rtl::FromUtf8(name),
      {rtl::FromUtf8(group), rtl::FromUtf8(test), date, "10:05:33", right, wrong, percent}};
}

// The date stays default for every criterion except kByDate, whose case then leaves the text value
// empty.
SearchQuery Query(SearchCriterion criterion, SearchComparison comparison, const char* value,
                  rtl::TDateTime date = {}) {
  return SearchQuery{criterion, comparison, rtl::FromUtf8(value), date};
}

// Each expected array is in the order ivanov, petrov, kim. Worked: kim's right cell "-2" is read
// as −2, so "< 5" picks kim while 7 and 5 fail; kim's wrong cell "+12" reads as 12, so "> 4" picks
// kim and petrov (5). The date case matches only ivanov: kim's "7.3.2026" names the same day but
// not in the zero-padded form, and the 23:59 time of day plays no part.
TEST(RowFilter, PicksTheRowsOfEachCriterionAndComparison) {
  const ResultRow ivanov = Row("Иванов И.", "9А", "Физика", "07.03.2026", "7", "3", "70");
  const ResultRow petrov = Row("Петров-Иванов", "9Б", "Химия", "14.12.2026", "5", "5", "50");
  const ResultRow kim = Row("Ким", "неизвестно", "Физика", "7.3.2026", "-2", "+12", "49");
  struct Case {
    const char* what;
    SearchQuery query;
    // Whether ivanov, petrov and kim match; nullopt: the search ends with a conversion error.
    std::optional<std::array<bool, 3>> matches;
  } cases[] = {
      {"a part of the name, without regard to case", Query(kByName, kEqual, "иван"),
       std::array{true, true, false}},
      {"an empty value finds nothing", Query(kByName, kEqual, ""), std::array{false, false, false}},
      {"a part of the group", Query(kByGroup, kEqual, "9"), std::array{true, true, false}},
      {"the group \"неизвестно\" as shown", Query(kByGroup, kEqual, "ИЗВЕСТ"),
       std::array{false, false, true}},
      {"a part of the test name", Query(kByTestName, kEqual, "зик"), std::array{true, false, true}},
      {"the date as dd.mm.yyyy only, the time of day left out",
       Query(kByDate, kEqual, "", rtl::TDateTime{2026, 3, 7, 23, 59, 0, 0}),
       std::array{true, false, false}},
      {"correct = 7", Query(kByRight, kEqual, "7"), std::array{true, false, false}},
      {"correct < 5, a sign read", Query(kByRight, kLess, "5"), std::array{false, false, true}},
      {"wrong > 4, a plus sign read", Query(kByWrong, kGreater, "4"),
       std::array{false, true, true}},
      {"wrong <= 5", Query(kByWrong, kNotGreater, "5"), std::array{true, true, false}},
      {"percent >= 50", Query(kByPercent, kNotLess, "50"), std::array{true, true, false}},
      {"percent = -0 compares as 0", Query(kByPercent, kEqual, "-0"),
       std::array{false, false, false}},
      {"a value that is no integer", Query(kByRight, kEqual, "abc"), std::nullopt},
      {"a value with a blank", Query(kByRight, kEqual, " 7"), std::nullopt},
      {"a hexadecimal value", Query(kByRight, kEqual, "$7"), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // With nullopt the query value itself fails to convert, so the throw is expected from the
    // RowFilter constructor, before any row is tried.
    if (!c.matches) {
      EXPECT_THROW(RowFilter{c.query}, rtl::EConvertError);
      continue;
    }
    const RowFilter filter(c.query);
    // The extra parentheses keep the commas inside std::array{...} from splitting the EXPECT_EQ
    // macro's arguments.
    EXPECT_EQ((std::array{filter.Matches(ivanov), filter.Matches(petrov), filter.Matches(kim)}),
              *c.matches);
  }
}

// The query value "7" is valid, so each throw here comes from Matches reading a row's cell: an
// empty cell, a trailing blank and a word all fail, just as a leading blank does in a query value.
TEST(RowFilter, ANumericSearchEndsAtACellThatIsNoInteger) {
  const RowFilter filter(Query(kByRight, kEqual, "7"));
  for (const char* cell : {"", "7 ", "семь"})
    EXPECT_THROW(filter.Matches(Row("Ан", "1", "Т", "d", cell, "0", "0")), rtl::EConvertError)
        << cell;
}

}  // namespace
}  // namespace viewer
