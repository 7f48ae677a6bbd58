// The about box with the maker's lines and contacts, and every label of the server's windows
// shown whole.
#include <string>
#include <vector>

#include "Unit2.h"
#include "server_fixture.h"
#include "support/labels.h"

namespace server::testing {
namespace {

// The about box is reached as a user reaches it, by clicking about on the shown main window. It
// must show a loaded picture and the expected label lines, then is closed at the end.
TEST_F(ServerTest, AboutBoxShowsTheMakersLinesAndContacts) {
  Start();
  form1().Show();
  form1().about->Click();
  const TForm2& about = *program->Form2;
  ASSERT_TRUE(about.Visible());
  EXPECT_FALSE(about.Image1->Picture().Empty());
  EXPECT_EQ(ui::testing::LabelLines(about),
            (std::vector<std::string>{"Quivora Server", "Автор: разработчики Quivora",
                                      "© Quivora, 2026. Все права защищены."}));
  EXPECT_EQ(rtl::ToUtf8(about.GroupBox1->Caption()), "Контактная информация");
  EXPECT_EQ(
      ui::testing::LabelLines(*about.GroupBox1),
      (std::vector<std::string>{"Home Page  -  https://quivora.test/",
                                "EmailSupport - help@quivora.test", "ICQ Support -  000-000-000"}));
  program->Form2->Close();
}

// An empty string is expected; any text returned instead is printed in the failure message.
TEST_F(ServerTest, EveryShownLabelOfEveryWindowIsAsWideAsItsCaption) {
  Start();
  EXPECT_EQ(ui::testing::NarrowLabels(), "");
}

}  // namespace
}  // namespace server::testing
