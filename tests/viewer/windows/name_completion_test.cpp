// The name completion as the examiner types it: the name shown as it will be written, the
// protocol file rewritten under its new name, and a collision that must not overwrite.
#include <QTest>

#include <filesystem>
#include <fstream>

#include "AddForm_Unit.h"
#include "LogForm_Unit.h"
#include "support/labels.h"
#include "viewer_fixture.h"

namespace viewer::testing {
namespace {

// Tests of the completion window built on the viewer fixture. Complete and NameLine drive the
// window and read the name line back from the renamed file.
class NameCompletionTest : public ViewerTest {
 protected:
  // Opens the completion for the row named name, types text into it, shows what its label
  // says, then presses Enter in the edit.
  std::string Complete(const std::string& name, const std::string& text) {
    // If several rows have the same caption, the last one stays selected. If none matches, the
    // selection is left unchanged.
    for (int i = 0; i < main().Logs_List->Items->Count; ++i)
      if (rtl::ToUtf8(main().Logs_List->Items->Item[i]()->Caption()) == name)
        main().Logs_List->Selected = main().Logs_List->Items->Item[i];
    std::string shown;
    // The label is read before Enter so that it shows the name as it will be written. The form is
    // closed only if it is still visible, since Enter may already have closed it.
    dialogs->OnNextModal([&](ui::TForm& form) {
      TAddForm& add = *program->AddForm;
      TypeText(*add.add_edit, text);
      shown = rtl::ToUtf8(add.fio_label->Caption());
      QTest::keyClick(add.add_edit->Widget(), Qt::Key_Return);
      if (form.Visible()) form.Close();
    });
    main().edit_btn->Click();
    return shown;
  }
  std::string NameLine(const std::string& fileName) const {
    rtl::TStringList lines;
    LoadProtocolFile(rtl::DiskPath::Of(Folder() + rtl::FromUtf8(fileName)), lines);
    // Index 2 is the name line, after the title and a blank line.
    return rtl::ToUtf8(lines[2]);
  }
};

// The two takers share the prefix "Иванов И.", and only the selected one is renamed. The rewritten
// line reads "Ф.И.О. =" with a dot, whereas an untouched protocol keeps "Ф.И.О =" (see the
// collision test). No box is shown, and Enter hides the window.
TEST_F(NameCompletionTest, TheTypedTextJoinsTheNameInTheListTheLineAndTheFileName) {
  WriteProtocol("Иванов И.", "9А", "Физика", 7);
  WriteProtocol("Иванов И.А.", "9А", "Физика", 5);
  Start();
  EXPECT_EQ(Complete("Иванов И.", " Петрович"), "Иванов И. Петрович");
  EXPECT_EQ(FileNames(), (std::vector<std::string>{"Иванов И. Петрович_Физика_14.12.2026.qvl",
                                                   "Иванов И.А._Физика_14.12.2026.qvl"}));
  EXPECT_EQ(NameLine("Иванов И. Петрович_Физика_14.12.2026.qvl"), "Ф.И.О. = Иванов И. Петрович");
  EXPECT_EQ(RowsOf(*main().Logs_List)[0][0], "Иванов И. Петрович");
  EXPECT_TRUE(dialogs->Boxes().empty());
  EXPECT_FALSE(program->AddForm->Visible());
}

TEST_F(NameCompletionTest, TheCompletedRowTakesItsPlaceInTheList) {
  WriteProtocol("Ли", "9А", "Физика", 7);
  WriteProtocol("Лиа", "9А", "Физика", 5);
  Start();
  // "Ли" plus "б" gives "Либ", which sorts after "Лиа". The row moves from first to second place
  // and stays selected.
  Complete("Ли", "б");
  EXPECT_EQ(RowsOf(*main().Logs_List)[0][0], "Лиа");
  EXPECT_EQ(RowsOf(*main().Logs_List)[1][0], "Либ");
  EXPECT_EQ(rtl::ToUtf8(main().Logs_List->Selected()->Caption()), "Либ");
}

// "Ли" plus "м" gives "Лим", the file name of another taker. Both files must stay byte for byte,
// the window must stay open modally, and one warning owned by the completion window is shown.
TEST_F(NameCompletionTest, ANameTakenByAnotherTakersFileIsNotOverwritten) {
  WriteProtocol("Ли", "9А", "Физика", 7);
  WriteProtocol("Лим", "9Б", "Физика", 2);
  Start();
  const std::string before = rtl::ReadWholeFile(Folder() + "Лим_Физика_14.12.2026.qvl"_a);
  bool stayedOpen = false;
  dialogs->OnNextModal([&](ui::TForm& form) {
    TAddForm& add = *program->AddForm;
    // Here the text is set directly and the add button is clicked, whereas Complete types the text
    // and presses Enter.
    add.add_edit->Text = "м"_a;
    add.add_btn->Click();
    stayedOpen = form.Visible() && form.Modal();
    form.Close();
  });
  main().edit_btn->Click();

  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(FileNames(),
            (std::vector<std::string>{"Ли_Физика_14.12.2026.qvl", "Лим_Физика_14.12.2026.qvl"}));
  EXPECT_EQ(rtl::ReadWholeFile(Folder() + "Лим_Физика_14.12.2026.qvl"_a), before);
  EXPECT_EQ(NameLine("Ли_Физика_14.12.2026.qvl"), "Ф.И.О = Ли");
  EXPECT_EQ(RowsOf(*main().Logs_List)[0][0], "Ли");
  ASSERT_EQ(dialogs->Boxes().size(), 1u);
  EXPECT_EQ(dialogs->Boxes()[0].owner, program->AddForm.get());
  EXPECT_EQ(dialogs->Boxes()[0].caption, "Scorvane");
  EXPECT_EQ(dialogs->Boxes()[0].kind, ui::BoxKind::Warning);
}

TEST_F(NameCompletionTest, NothingTypedChangesNothing) {
  WriteProtocol("Ли", "9А", "Физика", 7);
  Start();
  dialogs->OnNextModal([&](ui::TForm& form) {
    // The add button is clicked on an empty edit: the file keeps its name and the row keeps its
    // caption.
    program->AddForm->add_btn->Click();
    form.Close();
  });
  main().edit_btn->Click();
  EXPECT_EQ(FileNames(), std::vector<std::string>{"Ли_Физика_14.12.2026.qvl"});
  EXPECT_EQ(RowsOf(*main().Logs_List)[0][0], "Ли");
}

TEST_F(NameCompletionTest, TheWindowShowsTheWholeNameWithTheAddedText) {
  // A long name plus added text with «», № and commas. Both the label's full text and an empty
  // NarrowLabels result are taken while the window is open.
  const std::string name = "Константинопольская-Кузнецова Александра Владиславовна";
  WriteProtocol(name, "11Б", "Физика", 7);
  Start();
  std::string narrow = "not shown", shown;
  dialogs->OnNextModal([&](ui::TForm& form) {
    TypeText(*program->AddForm->add_edit, " (вечерняя школа № 12, 11 «Б»)");
    shown = rtl::ToUtf8(program->AddForm->fio_label->Caption());
    narrow = ui::testing::NarrowLabels();
    form.Close();
  });
  main().edit_btn->Click();
  EXPECT_EQ(shown, name + " (вечерняя школа № 12, 11 «Б»)");
  EXPECT_EQ(narrow, "");
}

// A row whose file, found again by its name, is far too large to be a protocol (sparse, 64 GiB).
TEST_F(NameCompletionTest, AHugeFileIsToldAsUnreadableAndLeftAsItWas) {
  // The protocol is moved to "копия.qvl", and an empty file is made under the row's own file name
  // and grown sparse to 64 << 30 = 68719476736 bytes.
  WriteProtocol("Ли", "9А", "Физика", 7);
  const std::string named = rtl::SystemPath(Folder() + "Ли_Физика_14.12.2026.qvl"_a);
  std::filesystem::rename(named, rtl::SystemPath(Folder() + "копия.qvl"_a));
  std::ofstream{named};
  std::filesystem::resize_file(named, std::uintmax_t(64) << 30);
  Start();
  // Only one row is listed for the two files.
  ASSERT_EQ(RowsOf(*main().Logs_List).size(), 1u);

  // The log button opens no view and shows no box. The completion shows the unreadable-protocol
  // box and leaves the huge file at its size and the row at its name.
  main().log_btn->Click();
  EXPECT_FALSE(program->LogForm->Visible());
  EXPECT_TRUE(dialogs->Boxes().empty());
  Complete("Ли", "м");
  ASSERT_EQ(dialogs->Boxes().size(), 1u);
  EXPECT_EQ(rtl::ToUtf8(dialogs->Boxes()[0].text),
            "Не удалось прочитать протокол. Протокол не изменён.");
  EXPECT_EQ(std::filesystem::file_size(named), std::uintmax_t(64) << 30);
  EXPECT_EQ(RowsOf(*main().Logs_List)[0][0], "Ли");
}

}  // namespace
}  // namespace viewer::testing
