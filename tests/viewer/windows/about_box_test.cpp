// The about box with the maker's lines and contacts, and every label of the viewer's windows
// shown whole.
#include <string>
#include <vector>

#include "AboutForm_Unit.h"
#include "support/labels.h"
#include "viewer_fixture.h"

namespace viewer::testing {
namespace {

TEST_F(ViewerTest, AboutButtonShowsTheMakersLinesAndContacts) {
  Start();
  TAboutForm& about = *program->AboutForm;
  std::vector<std::string> heading, contacts;
  // The handler runs while the about box is shown modally, so its labels are captured before
  // Close; they are checked only after the click returns.
  dialogs->OnNextModal([&](ui::TForm& shown) {
    EXPECT_EQ(&shown, &about);
    heading = ui::testing::LabelLines(about);
    contacts = ui::testing::LabelLines(*about.GroupBox1);
    shown.Close();
  });
  main().about_btn->Click();

  // Exactly one modal form is recorded, so the button opens the about box and nothing else.
  ASSERT_EQ(dialogs->ModalForms().size(), 1u);
  EXPECT_EQ(rtl::ToUtf8(about.Caption()), "О программе");
  EXPECT_FALSE(about.Image1->Picture().Empty());
  EXPECT_EQ(heading,
            (std::vector<std::string>{"Программа - Scorvane", "Автор: разработчики Quivora",
                                      "© Quivora, 2026. Все права защищены."}));
  EXPECT_EQ(rtl::ToUtf8(about.GroupBox1->Caption()), "Контактная информация");
  EXPECT_EQ(contacts, (std::vector<std::string>{"Home Page  -  https://quivora.test/",
                                                "EmailSupport - help@quivora.test",
                                                "ICQ Support -  000-000-000"}));
}

// A protocol is written first so the windows hold real data. An empty string from NarrowLabels is
// the passing result.
TEST_F(ViewerTest, EveryShownLabelOfEveryWindowIsAsWideAsItsCaption) {
  WriteProtocol("Иванов", "9А", "География", 8);
  Start();
  EXPECT_EQ(ui::testing::NarrowLabels(), "");
}

}  // namespace
}  // namespace viewer::testing
