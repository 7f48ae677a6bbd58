// The live table as the received lines leave it.
#include <gtest/gtest.h>

#include "server_fixture.h"

namespace server::testing {
namespace {

// One parameter set: the name that labels the instance, the lines applied to a freshly started
// program, and the table rows expected after the last line.
struct TableCase {
  const char* name;
  std::vector<std::string_view> lines;
  // Rows may be ragged: a row holds only the cells the lines have filled, so a row that got a
  // start line and nothing more is just the name.
  Rows rows;
};

class TableTest : public ServerTest, public ::testing::WithParamInterface<TableCase> {};

TEST_P(TableTest, RowsAfterTheLines) {
  Start();
  // Each line goes through Apply on its own, in order, so every case sees the same path as lines
  // arriving one by one.
  for (std::string_view line : GetParam().lines) Apply({line});
  EXPECT_EQ(TableRows(), GetParam().rows);
}

// The three lines that open a run: the new taker, the test name and the question count; most cases
// build on them.
const std::vector<std::string_view> kIvanovStart = {"17915Иванов", "19315Физика", "num1\\10"};

// Takes the base lines by value and appends to the copy, so kIvanovStart stays the same for every
// case that uses it.
std::vector<std::string_view> With(std::vector<std::string_view> lines,
                                   std::initializer_list<std::string_view> more) {
  lines.insert(lines.end(), more);
  return lines;
}

// The cases show that a start line always fills the newest row; a second test for that row adds
// another eight cells after the first eight; a tagged line updates the upper row whose name
// matches the text before its first tag, so a name holding '-' can land on a shorter name's row;
// lines naming no row, or a row without its cells, change nothing.
INSTANTIATE_TEST_SUITE_P(
    Lines, TableTest,
    ::testing::Values(
        TableCase{
            "StartOfARun", kIvanovStart, {{"Иванов", "Физика", "1\\10", "-", "-", "-", "-", "-"}}},
        TableCase{"ProgressAndResults",
                  With(kIvanovStart, {"Иванов+3\\10", "Иванов-2\\10", "Иванов@7", "Иванов$3",
                                      "Иванов^7", "Иванов&70", "Иванов#3.50"}),
                  {{"Иванов", "Физика", "2\\10", "7", "3", "7", "70", "3.50"}}},
        TableCase{"TestNameIntoAnEmptyTable", {"19315Физика", "num1\\10"}, {}},
        TableCase{
            "StartLinesGoToTheNewestRow",
            {"17915Иванов", "17915Петров", "19315Физика", "19315Химия", "num1\\10", "num1\\5"},
            {{"Иванов"},
             {"Петров", "Физика", "Химия", "1\\10", "-", "-", "-", "-", "-", "1\\5", "-", "-", "-",
              "-", "-"}}},
        TableCase{"TwinNamesUpdateTheUpperRow",
                  With(kIvanovStart, {"17915Иванов", "19315Химия", "num1\\5", "Иванов+4\\10"}),
                  {{"Иванов", "Физика", "4\\10", "-", "-", "-", "-", "-"},
                   {"Иванов", "Химия", "1\\5", "-", "-", "-", "-", "-"}}},
        TableCase{"TagInsideANameUpdatesAnotherRow",
                  {"17915Петров", "19315Физика", "num1\\10", "17915Петров-Водкин", "19315Химия",
                   "num1\\10", "Петров-Водкин+3\\10"},
                  {{"Петров", "Физика", "Водкин+3\\10", "-", "-", "-", "-", "-"},
                   {"Петров-Водкин", "Химия", "3\\10", "-", "-", "-", "-", "-"}}},
        TableCase{"ProgressOfATakerWithoutARow",
                  With(kIvanovStart, {"Сидоров+2\\10"}),
                  {{"Иванов", "Физика", "1\\10", "-", "-", "-", "-", "-"}}},
        TableCase{"ProgressOfARowWithoutItsQuestionCell",
                  {"17915Иванов", "Иванов+2\\10", "Иванов#5.00"},
                  {{"Иванов"}}},
        TableCase{"ResultOfARowWhoseCountLineWasLost",
                  {"17915Иванов", "19315Физика", "Иванов@7"},
                  {{"Иванов", "Физика"}}},
        TableCase{"LinesThatAreNoMessage",
                  With(kIvanovStart, {"", "привет", "\x01\x02\x7f", "Num1\\10", " 17915X"}),
                  {{"Иванов", "Физика", "1\\10", "-", "-", "-", "-", "-"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The count shown lags one line behind: a start line leaves the count as it was, and the next line
// of any kind, even one that is no message, brings it up to the number of rows.
TEST_F(ServerTest, TakerCountCatchesUpWithTheNextLine) {
  Start();
  EXPECT_EQ(TakerCount(), "Количество тестирующихся: 0");
  Apply({"17915Иванов"});
  EXPECT_EQ(TakerCount(), "Количество тестирующихся: 0");
  Apply({"19315Физика"});
  EXPECT_EQ(TakerCount(), "Количество тестирующихся: 1");
  Apply({"17915Петров", "ни о чём"});
  EXPECT_EQ(TakerCount(), "Количество тестирующихся: 2");
}

}  // namespace
}  // namespace server::testing
