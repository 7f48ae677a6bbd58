// Every label of every window of the test shell shows its whole caption.
#include "support/labels.h"
#include "support/shell_fixture.h"

namespace shell::testing {
namespace {

TEST_F(ShellTest, EveryShownLabelOfEveryWindowIsAsWideAsItsCaption) {
  WriteTest("Base/A/t.qv");
  Start();
  ASSERT_FALSE(endCode.has_value());
  EXPECT_EQ(ui::testing::NarrowLabels(), "");
}

}  // namespace
}  // namespace shell::testing
