// The main window as the examiner uses it: the list of a folder's protocols, the folder
// choice, the keys and buttons that open a protocol, and what they do on an empty list.
#include <sys/stat.h>
#include <QTableView>
#include <QTest>

#include <filesystem>
#include <functional>

#include "AddForm_Unit.h"
#include "FindForm_Unit.h"
#include "LogForm_Unit.h"
#include "formats/protocol_files.h"
#include "support/wait.h"
#include "viewer_fixture.h"

namespace viewer::testing {
namespace {

// The files are written out of order, and the list still comes out as Иванов, петров, Сидоров.
// Compared by code point, С (U+0421) sorts before п (U+043F), so this order shows that case is
// ignored. An empty group is shown as "неизвестно". For 8 right answers the row shows 2 wrong and
// 80 percent.
TEST_F(ViewerTest, StartListsTheProgramFoldersProtocolsByNameAndSelectsTheFirst) {
  WriteProtocol("Сидоров", "9Б", "Физика", 5);
  WriteProtocol("Иванов", "", "География", 8);
  WriteProtocol("петров", "9А", "Физика", 10);
  Start();
  EXPECT_EQ(RowsOf(*main().Logs_List),
            (Rows{{"Иванов", "неизвестно", "География", kRunDate, "10:05:33", "8", "2", "80"},
                  {"петров", "9А", "Физика", kRunDate, "10:05:33", "10", "0", "100"},
                  {"Сидоров", "9Б", "Физика", kRunDate, "10:05:33", "5", "5", "50"}}));
  // This is an ASSERT because the next line dereferences the selection.
  ASSERT_NE(main().Logs_List->Selected(), nullptr);
  EXPECT_EQ(rtl::ToUtf8(main().Logs_List->Selected()->Caption()), "Иванов");
  EXPECT_EQ(StatusOf(*main().st_bar), "Записей: 3");
}

TEST_F(ViewerTest, FilesThatCannotBeReadArePassedOverAndCounted) {
  WriteProtocol("Иванов", "9А", "Физика", 5);
  WriteProtocol("Петров", "9А", "Физика", 6);
  // Two lines only, and a FIFO that must not hold the load.
  formats::protocol::WriteProtocolFile(Folder() + "a.qvl", "Результаты\r\n\r\n"_a);
  // A blocking read-only open of a FIFO waits for a writer. Start returning at all shows that the
  // load does not hang on b.qvl, and b.qvl is counted as unread together with the two-line a.qvl.
  ASSERT_EQ(::mkfifo(rtl::SystemPath(Folder() + "b.qvl").c_str(), 0600), 0);
  Start();
  EXPECT_EQ(RowsOf(*main().Logs_List).size(), 2u);
  EXPECT_EQ(StatusOf(*main().st_bar), "Записей: 2; не прочитано файлов: 2");
}

TEST_F(ViewerTest, AFolderChoiceListsItsProtocolsAndACancelledOneChangesNothing) {
  WriteProtocol("Иванов", "9А", "Физика", 5);
  Start();
  // Folder paths end in "/", and ResultsFolder must equal the picked path exactly.
  const rtl::AnsiString other = Folder() + "другая/"_a;
  std::filesystem::create_directory(rtl::SystemPath(other));
  WriteProtocol("Ким", "1", "Химия", 3, other);
  WriteProtocol("Ли", "1", "Химия", 4, other);

  // nullopt stands for a cancelled choice: the folder and the single listed row must stay as they
  // were.
  dialogs->PickNext(std::nullopt);
  main().dir_btn->Click();
  EXPECT_EQ(main().ResultsFolder, Folder());
  EXPECT_EQ(RowsOf(*main().Logs_List).size(), 1u);

  dialogs->PickNext(other);
  // The menu item must do what the button does.
  main().dir_item->Click();
  EXPECT_EQ(main().ResultsFolder, other);
  EXPECT_EQ(RowsOf(*main().Logs_List),
            (Rows{{"Ким", "1", "Химия", kRunDate, "10:05:33", "3", "7", "30"},
                  {"Ли", "1", "Химия", kRunDate, "10:05:33", "4", "6", "40"}}));
  EXPECT_EQ(StatusOf(*main().st_bar), "Записей: 2");

  const rtl::AnsiString empty = Folder() + "пустая/"_a;
  std::filesystem::create_directory(rtl::SystemPath(empty));
  // An empty folder leaves no rows and no selection, and the status reads zero.
  dialogs->PickNext(empty);
  main().dir_btn->Click();
  EXPECT_TRUE(RowsOf(*main().Logs_List).empty());
  EXPECT_EQ(main().Logs_List->Selected(), nullptr);
  EXPECT_EQ(StatusOf(*main().st_bar), "Записей: 0");
}

// Folders whose names the code page cannot hold (a character it lacks, Windows-1251 bytes as
// copied from Windows), as the program's folder and as the chosen one.
TEST_F(ViewerTest, FoldersOfAnyNameAreListed) {
  // The home folder's name is appended as raw bytes to the on-disk path, and the chosen folder's
  // name is UTF-8 with a character outside the code page. FolderNamed turns each on-disk name into
  // the program's folder string, so the protocols land in exactly these folders.
  const std::string disk = rtl::SystemPath(Folder());
  const std::string home = disk + "\xC8\xF2\xEE\xE3\xE8", chosen = disk + "Результаты 李";
  std::filesystem::create_directory(home);
  std::filesystem::create_directory(chosen);
  formats::protocol::WriteProtocolFile(rtl::FolderNamed({home}) + "/Ли_Физика_14.12.2026.qvl"_a,
                                       "Тест: Физика от (14.12.2026\\10:05:33)\r\n\r\n"
                                       "Ф.И.О = Ли\r\nГруппа = 9А\r\n"_a);
  formats::protocol::WriteProtocolFile(rtl::FolderNamed({chosen}) + "/Ким_Химия_14.12.2026.qvl"_a,
                                       "Тест: Химия от (14.12.2026\\10:05:33)\r\n\r\n"
                                       "Ф.И.О = Ким\r\nГруппа = 1\r\n"_a);
  // The program is built directly rather than through Start so that its own folder is home; the
  // list is read only once the events already due have been processed.
  program = std::make_unique<ViewerProgram>(*ui::Application, rtl::FolderNamed({home}));
  ASSERT_TRUE(ui::testing::ProcessEventsAlreadyDue());
  // These protocols have no answer lines, so the right, wrong and percent cells are empty.
  EXPECT_EQ(RowsOf(*main().Logs_List),
            (Rows{{"Ли", "9А", "Физика", kRunDate, "10:05:33", "", "", ""}}));

  dialogs->PickNext(rtl::FolderNamed({chosen}) + "/");
  main().dir_btn->Click();
  EXPECT_EQ(RowsOf(*main().Logs_List),
            (Rows{{"Ким", "1", "Химия", kRunDate, "10:05:33", "", "", ""}}));
  dialogs->OnNextModal([](ui::TForm& form) { form.Close(); });
  main().log_btn->Click();
  EXPECT_EQ(rtl::ToUtf8(program->LogForm->Log_List->Lines->Strings[2]()), "Ф.И.О = Ким");
}

TEST_F(ViewerTest, WithAnEmptyListTheButtonsOpenNothing) {
  Start();
  // The window is shown so that the Return key reaches a visible table. With nothing selected,
  // none of the three buttons or the key opens a modal form.
  main().Show();
  main().edit_btn->Click();
  main().find_btn->Click();
  main().log_btn->Click();
  QTest::keyClick(main().Logs_List->View(), Qt::Key_Return);
  EXPECT_TRUE(dialogs->ModalForms().empty());
}

// The text a protocol view shows when it opens, and the window it opened in.
struct Opened {
  // The window that was shown modally.
  ui::TForm* form = nullptr;
  // The log text, read while the window is still open.
  std::string text;
};

TEST_F(ViewerTest, TheSelectedProtocolOpensByButtonMenuKeysAndDoubleClick) {
  WriteProtocol("Иванов", "9А", "Физика", 7);
  WriteProtocol("Петров", "9А", "Физика", 2);
  Start();
  main().Show();
  // Item 1 is Петров in the sorted list; his 2 right answers give the "20 %" that the last line of
  // the text must end with.
  main().Logs_List->Selected = main().Logs_List->Items->Item[1];
  std::vector<Opened> opened;
  // The text is read inside the handler, before Close, so each way's opened view is what gets
  // recorded.
  auto record = [&](ui::TForm& form) {
    opened.push_back({&form, rtl::ToUtf8(program->LogForm->Log_List->Text())});
    form.Close();
  };
  QTableView* view = main().Logs_List->View();
  const std::function<void()> ways[] = {
      [&] { main().log_btn->Click(); },
      [&] { main().log_item->Click(); },
      [&] {
        // The shortcut goes to the main window's widget, so that window is made active first. The
        // Return way instead focuses the table and sends the key there.
        ActivateMainWindow();
        QTest::keyClick(main().Widget(), Qt::Key_L, Qt::ControlModifier);
      },
      [&] {
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Return);
      },
      [&] {
        // Row 1, column 0 is Петров's name cell. visualRect gives it in viewport coordinates,
        // which is where the double click is sent.
        const QRect cell = view->visualRect(view->model()->index(1, 0));
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
      },
  };
  for (const auto& way : ways) {
    // One handler is queued before each way. If a way opened nothing, the count checked below
    // would fall short of five.
    dialogs->OnNextModal(record);
    way();
  }
  ASSERT_EQ(opened.size(), std::size(ways));
  for (const Opened& o : opened) {
    EXPECT_EQ(o.form, program->LogForm.get());
    // The heading is everything before the first blank line.
    EXPECT_EQ(o.text.substr(0, o.text.find("\r\n\r\n")),
              "Результаты тестирования по тесту: Физика от (14.12.2026\\10:05:33)");
    EXPECT_NE(o.text.find("\r\nФ.И.О = Петров\r\n"), std::string::npos);
    EXPECT_TRUE(o.text.ends_with("Баллы в процентах = 20 %\r\n"));
  }
}

TEST_F(ViewerTest, AProtocolWhoseFileIsGoneOpensNothing) {
  WriteProtocol("Иванов", "9А", "Физика", 7);
  Start();
  // The file is deleted after the list is loaded, so the row still exists but its file does not;
  // the button must open neither a window nor a message box.
  for (const rtl::FolderEntry& entry : rtl::ListFolder(appDir))
    rtl::DeleteFile(Folder() + entry.name);
  main().log_btn->Click();
  EXPECT_TRUE(dialogs->ModalForms().empty());
  EXPECT_TRUE(dialogs->Boxes().empty());
}

TEST_F(ViewerTest, ShortcutsOpenTheSearchAndTheNameCompletion) {
  WriteProtocol("Иванов", "9А", "Физика", 7);
  Start();
  main().Show();
  // Ctrl+F and then Ctrl+D must open the search and then the completion, in that order.
  for (Qt::Key key : {Qt::Key_F, Qt::Key_D}) {
    ActivateMainWindow();
    QTest::keyClick(main().Widget(), key, Qt::ControlModifier);
  }
  EXPECT_EQ(dialogs->ModalForms(),
            (std::vector<ui::TForm*>{program->FindForm.get(), program->AddForm.get()}));
}

}  // namespace
}  // namespace viewer::testing
