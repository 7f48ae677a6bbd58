// Opening the chosen test: the path built from the tree, the keys read with their "previous"
// defaults, what is prepared for the personal-data and instruction windows, and the failures.
#include <QTest>
#include <QTreeWidget>

#include <algorithm>

#include "run/test_source.h"
#include "support/shell_fixture.h"
#include "support/test_application.h"
#include "ui/forms.h"
#include "windows/Unit1.h"
#include "windows/Unit12.h"
#include "windows/Unit2.h"
#include "windows/Unit9.h"

namespace shell::testing {
namespace {

// The window that opening a test showed.
enum class NextWindow { None, StartPassword, PersonalData };

class OpenTest : public ShellTest {
 protected:
  // Selects the node of path and presses "Далее->".
  void Open(std::string_view path) {
    // Node resolves the path in the list tree; a null result fails the assertion and returns from
    // Open before any click, so the test sees no opening at all.
    ui::TTreeNode* node = Node(path);
    ASSERT_NE(node, nullptr) << path;
    program->Form1->TreeView1->Selected = node;
    // Hiding the personal-data window first means its visibility afterwards comes from this
    // opening alone, not from an earlier one in the same test.
    program->Form2->Hide();
    // Recorded before the click so that Shown counts only a modal window that this opening raised.
    modalsBefore_ = dialogs->ModalForms().size();
    // The click goes through the real widget and Qt's event path, not through the button's Click
    // method.
    QTest::mouseClick(program->Form1->Button1->Widget(), Qt::LeftButton);
  }
  // The start-password window is shown modally (and closed at once by the scripted dialogs).
  NextWindow Shown() const {
    // The start-password window wins only if a modal was added since Open and the newest one is
    // that window; otherwise the personal-data window's visibility decides.
    const auto& modals = dialogs->ModalForms();
    if (modals.size() > modalsBefore_ && modals.back() == program->Form9.get())
      return NextWindow::StartPassword;
    return program->Form2->Visible() ? NextWindow::PersonalData : NextWindow::None;
  }
  // Modal-log size when the last Open began; it stays zero in tests that click without Open, so
  // any modal at all would count there.
  std::size_t modalsBefore_ = 0;
  // Asserts that exactly one box was shown, owned by the list window, as a warning with the fixed
  // caption and text.
  void ExpectNoTestChosenBox() {
    ASSERT_EQ(dialogs->Boxes().size(), 1u);
    const auto& box = dialogs->Boxes()[0];
    EXPECT_EQ(box.owner, program->Form1.get());
    EXPECT_EQ(box.caption, "Quivora"_a);
    EXPECT_EQ(box.text, "Внимание! Вы не выбрали тест!"_a);
    EXPECT_EQ(box.kind, ui::BoxKind::Warning);
  }
};

// One test inside a folder and one directly under the base; the second case expects an empty
// folder name.
TEST_F(OpenTest, BuildsThePathFromTheFolderAndTheTestNode) {
  WriteTest("Base/Алгебра/Дроби.qv");
  WriteTest("Base/Итоговый.qv");
  Start();
  TForm1& list = *program->Form1;

  struct Case {
    const char* node;
    const char* folderName;
    const char* testName;
    const char* path;
  } cases[] = {
      {"Алгебра/Дроби", "Алгебра", "Дроби", "Base/Алгебра/Дроби.qv"},
      {"Итоговый", "", "Итоговый", "Base/Итоговый.qv"},
  };
  // Both cases run in the same program, so the second also checks that the first test's folder
  // name is replaced by an empty one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.node);
    Open(c.node);
    EXPECT_EQ(list.FolderName, rtl::FromUtf8(c.folderName));
    EXPECT_EQ(program->TestName, rtl::FromUtf8(c.testName));
    EXPECT_EQ(list.TestPath, AnsiPath(c.path));
    // The source must be the file-backed kind and must point at the same path that the list window
    // stored.
    auto* source = dynamic_cast<run::TestFileSource*>(program->TestSource.get());
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->TestPath(), list.TestPath);
    EXPECT_EQ(Shown(), NextWindow::PersonalData);
  }
  EXPECT_TRUE(dialogs->Boxes().empty());
}

// The first test sets every key, the second sets none, and the third sets some keys to empty or
// zero.
TEST_F(OpenTest, MissingKeysKeepWhatThePreviousTestLeft) {
  WriteTest("Base/A/first.qv", {{"PassTest", "тайна"},
                                {"HTML", "1"},
                                {"Font", "Arial"},
                                {"FontSize", "14"},
                                {"Bold", "1"},
                                {"Italic", "1"},
                                {"UnderLine", "1"},
                                {"Fio", "Фамилия и имя"},
                                {"Group", "Класс"}});
  WriteTest("Base/A/second.qv");
  WriteTest("Base/A/third.qv", {{"PassTest", ""}, {"HTML", "0"}, {"Font", ""}, {"Bold", "0"}});
  Start();
  const TForm2& next = *program->Form2;

  // This opening only seeds the values; its own window is not checked.
  Open("A/first");
  Open("A/second");
  // The password carried over from the first test makes the second opening raise the
  // start-password window.
  EXPECT_EQ(program->StartPassword, "тайна"_a);
  EXPECT_EQ(Shown(), NextWindow::StartPassword);
  EXPECT_EQ(program->HtmlMode, 1);
  EXPECT_EQ(program->State.Font.TextFontName, "Arial"_a);
  EXPECT_EQ(program->State.Font.TextFontSize, 14);
  EXPECT_TRUE(program->State.Font.TextBold && program->State.Font.TextItalic &&
              program->State.Font.TextUnderline);
  // The captions are replaced only by a test that names them.
  EXPECT_EQ(next.pole1->Caption(), "Фамилия и имя"_a);
  EXPECT_EQ(next.pole2->Caption(), "Класс"_a);

  // A key present with an empty value is no missing key.
  Open("A/third");
  // An empty PassTest clears the password, so the personal-data window is shown again.
  EXPECT_EQ(program->StartPassword, ""_a);
  EXPECT_EQ(Shown(), NextWindow::PersonalData);
  EXPECT_EQ(program->HtmlMode, 0);
  EXPECT_EQ(program->State.Font.TextFontName, ""_a);
  EXPECT_FALSE(program->State.Font.TextBold);
  // Italic and FontSize are absent from the third test, so the first test's values survive, while
  // Bold is turned off.
  EXPECT_TRUE(program->State.Font.TextItalic);
  EXPECT_EQ(program->State.Font.TextFontSize, 14);
  EXPECT_TRUE(dialogs->Boxes().empty());
}

// The only test in the program, with no keys, so every value seen is the initial one.
TEST_F(OpenTest, FirstTestWithoutKeysGetsTheInitialValues) {
  WriteTest("Base/A/plain.qv");
  Start();
  Open("A/plain");
  const TForm2& next = *program->Form2;
  const TForm12& instruction = *program->Form12;
  EXPECT_EQ(program->StartPassword, ""_a);
  EXPECT_EQ(program->HtmlMode, 0);
  EXPECT_EQ(next.pole1->Caption(), "Ф.И.О"_a);
  EXPECT_EQ(next.pole2->Caption(), "Группа"_a);
  // Without an instruction, Button1 is shown and Button3 is hidden; an instruction swaps them, as
  // the next test checks.
  EXPECT_TRUE(next.Button1->Visible());
  EXPECT_FALSE(next.Button3->Visible());
  EXPECT_EQ(instruction.Ins->Text(), ""_a);
  EXPECT_EQ(Shown(), NextWindow::PersonalData);
}

TEST_F(OpenTest, PreparesThePlainInstruction) {
  WriteTest(
      "Base/A/first.qv",
      {{"Ins", "#Прочтите#все##вопросы"}, {"Font", "Arial"}, {"FontSize", "12"}, {"Bold", "1"}});
  WriteTest("Base/A/second.qv", {{"Ins", "Ещё"}, {"Font", ""}, {"Bold", "0"}, {"Italic", "1"}});
  Start();
  const TForm2& next = *program->Form2;
  const TForm12& instruction = *program->Form12;

  Open("A/first");
  // Each "#" splits a line and empty pieces are dropped, so "#Прочтите#все##вопросы" gives three
  // lines, each ending in CRLF.
  EXPECT_EQ(instruction.Ins->Text(), "Прочтите\r\nвсе\r\nвопросы\r\n"_a);
  EXPECT_EQ(instruction.Ins->Font->Name(), "Arial"_a);
  EXPECT_EQ(instruction.Ins->Font->Size(), 12);
  EXPECT_EQ(instruction.Ins->Font->Color(), ui::clBlack);
  EXPECT_EQ(instruction.Ins->Font->Style(), ui::fsBold);
  EXPECT_FALSE(next.Button1->Visible());
  EXPECT_TRUE(next.Button3->Visible());
  // With HTML off, the plain memo is shown and the browser stays hidden.
  EXPECT_TRUE(instruction.Ins->Visible());
  EXPECT_FALSE(instruction.InsHtml->Visible());

  // Without a font name the memo keeps its font; styles only ever add to it.
  Open("A/second");
  // A text with no "#" still becomes one line with its own CRLF.
  EXPECT_EQ(instruction.Ins->Text(), "Ещё\r\n"_a);
  EXPECT_EQ(instruction.Ins->Font->Name(), "Arial"_a);
  // Bold from the first test stays even though the second sets Bold=0; Italic is added to it.
  EXPECT_EQ(instruction.Ins->Font->Style(), ui::fsBold | ui::fsItalic);
}

TEST_F(OpenTest, HtmlInstructionGoesIntoTheBrowser) {
  WriteTest("Base/A/html.qv", {{"HTML", "1"}, {"Ins", "<p>Один</p>#<p>Два</p>"}});
  Start();
  Open("A/html");
  const TForm12& instruction = *program->Form12;
  // With HTML=1 the browser is shown and the memo hidden, yet the memo still holds the split text.
  EXPECT_TRUE(instruction.InsHtml->Visible());
  EXPECT_FALSE(instruction.Ins->Visible());
  EXPECT_EQ(instruction.Ins->Text(), "<p>Один</p>\r\n<p>Два</p>\r\n"_a);
  // The hidden Load button wrote the memo's text into the browser as HTML.
  const rtl::AnsiString shown = instruction.InsHtml->DocumentText();
  // The words appear but the literal tags do not, so the text was rendered as markup, not shown as
  // source.
  EXPECT_TRUE(rtl::Contains(shown, "Один"_a) && rtl::Contains(shown, "Два"_a));
  EXPECT_FALSE(rtl::Contains(shown, "<p>"));
}

// The settings file is read again on each opening, not only at start.
TEST_F(OpenTest, ServerAddressComesFromTheSettingsAtEveryOpening) {
  WriteTest("Base/A/t.qv");
  Start();
  const net::TTcpClient& client = program->State.client;

  Open("A/t");
  // With no settings file, host and port stay empty.
  EXPECT_EQ(client.RemoteHost, ""_a);
  EXPECT_EQ(client.RemotePort, ""_a);

  // Written after Start, so only a fresh read at opening can pick it up.
  WriteSettings("[Settings]\r\nIP=192.168.5.20\r\nPort=3791\r\n");
  Open("A/t");
  EXPECT_EQ(client.RemoteHost, "192.168.5.20"_a);
  EXPECT_EQ(client.RemotePort, "3791"_a);

  // A missing key keeps the current value.
  WriteSettings("[Settings]\r\nIP=server\r\n");
  Open("A/t");
  EXPECT_EQ(client.RemoteHost, "server"_a);
  // The port comes from the previous settings because this file has no Port key.
  EXPECT_EQ(client.RemotePort, "3791"_a);
}

// The nested test's node fails to open and falls back to the no-test warning without showing a
// window.
TEST_F(OpenTest, TestOfANestedFolderCannotBeOpened) {
  WriteTest("Base/Алгебра/Старые/Дроби.qv");
  Start();
  Open("Старые/Дроби");
  ExpectNoTestChosenBox();
  EXPECT_EQ(Shown(), NextWindow::None);
}

TEST_F(OpenTest, TestRemovedSinceTheListingCannotBeOpened) {
  WriteTest("Base/A/t.qv");
  Start();
  // The file goes after the listing, so the tree still has the node but the opening finds nothing
  // to open.
  RemoveFile("Base/A/t.qv");
  Open("A/t");
  ExpectNoTestChosenBox();
  EXPECT_EQ(Shown(), NextWindow::None);
}

TEST_F(OpenTest, NothingSelectedShowsTheBoxAndAFolderDoesNothing) {
  WriteTest("Base/A/t.qv");
  Start();
  // Pressed with no selection, bypassing Open, so modalsBefore_ stays zero.
  program->Form1->Button1->Click();
  ExpectNoTestChosenBox();

  Open("A");
  // A folder node adds no second box and shows no window.
  EXPECT_EQ(dialogs->Boxes().size(), 1u);
  EXPECT_EQ(Shown(), NextWindow::None);
}

TEST_F(OpenTest, DoubleClickOpensATestAndNotAFolder) {
  WriteTest("Base/A/t.qv");
  Start();
  TForm1& list = *program->Form1;
  list.Show();
  // Expanding makes the child row visible, so its rectangle is real and the double click lands on
  // it.
  list.TreeView1->Tree()->expandAll();
  auto doubleClick = [&](std::string_view path) {
    ui::TTreeNode* node = Node(path);
    list.TreeView1->Selected = node;
    // visualItemRect is in viewport coordinates, which is where mouseDClick sends the click.
    QRect at = list.TreeView1->Tree()->visualItemRect(node->QtItem());
    QTest::mouseDClick(list.TreeView1->Tree()->viewport(), Qt::LeftButton, {}, at.center());
  };

  // Neither double click goes through Open; Shown relies on modalsBefore_ still being zero and on
  // Form2 never having been shown.
  doubleClick("A");
  EXPECT_EQ(Shown(), NextWindow::None);
  doubleClick("A/t");
  EXPECT_EQ(Shown(), NextWindow::PersonalData);
  EXPECT_EQ(program->TestName, "t"_a);
  EXPECT_TRUE(dialogs->Boxes().empty());
}

// The personal-data window's rows after the captions are set: an edit that its label reaches
// moves to 15 pixels right of it, and the other edit lines up with the one further right.
TEST(LayOutPersonalDataEditsTest, MovesAnEditItsLabelReachesAndLinesUpBoth) {
  // Sets up the application needed to create widgets without starting the program.
  ui::testing::TestApplication();
  // Labels start at left 8 and edits at left 80; in the first case both label right edges (48, 77)
  // stay short of 80, so nothing moves.
  struct Case {
    const char* name;
    int nameLabel, groupLabel;  // widths
    int left, width;            // of both edits afterwards
  } cases[] = {
      {"BothLabelsShort", 40, 69, 80, 300},
      {"NameLabelReachesItsEdit", 100, 50, 115, 250},
      {"GroupLabelReachesItsEdit", 40, 120, 135, 230},
      {"BothReachTheGroupsIsWider", 100, 120, 135, 230},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh form for each case, so no layout carries over.
    ui::TForm form;
    auto* pole1 = form.Add<ui::TLabel>();
    auto* pole2 = form.Add<ui::TLabel>();
    auto* fio = form.Add<ui::TEdit>();
    auto* group = form.Add<ui::TEdit>();
    for (auto [label, width] : {std::pair{pole1, c.nameLabel}, std::pair{pole2, c.groupLabel}}) {
      // Turning AutoSize off keeps the caption from overriding the width set next.
      label->AutoSize = false;
      label->SetBounds(8, 20, width, 16);
    }
    fio->SetBounds(80, 20, 300, 21);
    group->SetBounds(80, 50, 300, 21);

    // A static method, called on bare controls without a TForm2.
    TForm2::LayOutPersonalDataEdits(*pole1, *fio, *pole2, *group);

    // Tops are checked too: only the left and the width may change.
    EXPECT_EQ((std::vector{fio->Left(), fio->Top(), fio->Width()}),
              (std::vector{c.left, 20, c.width}));
    EXPECT_EQ((std::vector{group->Left(), group->Top(), group->Width()}),
              (std::vector{c.left, 50, c.width}));
  }
}

}  // namespace
}  // namespace shell::testing
