// The text and HTML exports of the table, against golden files (UTF-8 here; the export is
// Windows-1251 with CR LF line ends).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "server_fixture.h"
#include "support/source_path.h"

namespace server::testing {
namespace {

// Reads in binary mode so that line ends reach the comparison unchanged; a file that cannot be
// opened gives an empty string, and the comparison then fails.
std::string Golden(const std::string& name) {
  std::ifstream in(support::SourcePath("tests/server/data/" + name), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class ExportTest : public ServerTest {
 protected:
  // The base SetUp must run first, because Start takes appDir and the scripted dialogs from it.
  void SetUp() override {
    ServerTest::SetUp();
    Start();
  }
  // Three takers: one finished, one still running, one whose name and test hold markup.
  void FillThreeRows() {
    // Each name line (prefix 17915) opens a row, and the lines after it fill that newest row, so
    // the order matters; the first taker gets every result tag, the second only progress, and the
    // third carries markup and quotes for the HTML escaping.
    Apply({"17915Иванов", "19315Физика", "num1\\10", "Иванов+10\\10", "Иванов@7", "Иванов$3",
           "Иванов^7", "Иванов&70", "Иванов#3.50"});
    Apply({"17915Петров", "19315Химия", "num1\\12", "Петров+4\\12"});
    Apply({"17915<b>Сидоров</b> & \"сын\"", "19315Тест <script>", "num1\\5"});
  }
  // Runs the export with the dialog answering fileName and filter; the file as UTF-8.
  std::optional<std::string> Export(const std::string& fileName, int filter) {
    // The answer is queued before the click, because the click asks for the file at once.
    dialogs->SaveNext(ui::SaveDialogResult{rtl::FromUtf8(DiskPath(fileName)), filter});
    form1().export_->Click();
    // No file gives nullopt, which the failure tests rely on; otherwise the bytes are turned from
    // the export's encoding into UTF-8 to match the golden files.
    std::optional<std::string> bytes = ReadFile(fileName);
    if (!bytes) return std::nullopt;
    return rtl::ToUtf8(*bytes);
  }
  std::string LastBox() const {
    // Gives an empty string when no box was shown, so a test can compare without first checking
    // the count.
    return dialogs->Boxes().empty() ? "" : rtl::ToUtf8(dialogs->Boxes().back().text);
  }
};

TEST_F(ExportTest, TextReportOfEveryRow) {
  FillThreeRows();
  // Filter indexes follow the filter string checked below: 1 is Txt and 2 is Html, whatever the
  // file's extension.
  EXPECT_EQ(Export("day.html", 1), Golden("export.txt"));  // the filter decides, not the name
  EXPECT_EQ(LastBox(), "Успешно сохранено!");
  EXPECT_EQ(dialogs->Boxes().back().kind, ui::BoxKind::Information);
  EXPECT_EQ(rtl::ToUtf8(dialogs->Boxes().back().caption), "Quivora Server");
  const ui::SaveDialogRequest& asked = dialogs->SaveRequests().back();
  EXPECT_EQ(asked.filter, "Txt Files|*.txt|Html Files|*.html");
  EXPECT_EQ(asked.defaultExt, "txt");
}

TEST_F(ExportTest, HtmlTableWithEscapedTexts) {
  FillThreeRows();
  EXPECT_EQ(Export("day.txt", 2), Golden("export.html"));
  EXPECT_EQ(LastBox(), "Успешно сохранено!");
}

TEST_F(ExportTest, ExportReplacesAnOldFile) {
  FillThreeRows();
  // The old file is far longer than the export, so equality with the golden file shows that no old
  // bytes are left at its end.
  WriteFile("day.txt", std::string(100000, 'x'));
  EXPECT_EQ(Export("day.txt", 1), Golden("export.txt"));
}

TEST_F(ExportTest, EmptyTableIsReportedWithoutADialog) {
  // With no rows the save dialog is never asked for, so the queued answer goes unused and no file
  // appears.
  EXPECT_EQ(Export("day.txt", 1), std::nullopt);
  EXPECT_EQ(LastBox(), "Внимание! База пуста !");
  EXPECT_EQ(dialogs->Boxes().back().kind, ui::BoxKind::Warning);
  EXPECT_TRUE(dialogs->SaveRequests().empty());
}

TEST_F(ExportTest, CancelledDialogWritesNothing) {
  FillThreeRows();
  dialogs->SaveNext(std::nullopt);
  form1().export_->Click();
  // A cancelled dialog shows no box at all, neither success nor error.
  EXPECT_TRUE(dialogs->Boxes().empty());
}

TEST_F(ExportTest, RowWithoutItsCellsStopsTheExportWithNoFile) {
  for (int filter : {1, 2}) {
    SCOPED_TRACE(filter);
    // Петров has a name and a test but no progress line; rows pile up across both passes, so the
    // box count is taken before each pass and each pass uses its own file name.
    Apply({"17915Иванов", "19315Физика", "num1\\10", "17915Петров", "19315Химия"});
    const std::size_t before = dialogs->Boxes().size();
    EXPECT_EQ(Export("day" + std::to_string(filter), filter), std::nullopt);
    ASSERT_EQ(dialogs->Boxes().size(), before + 1);
    EXPECT_EQ(dialogs->Boxes().back().kind, ui::BoxKind::Error);
  }
}

TEST_F(ExportTest, FileThatCannotBeWrittenIsReported) {
  FillThreeRows();
  // A missing folder makes the write fail: exactly one box, an Error, and no success box after it.
  EXPECT_EQ(Export("no such folder/day.txt", 1), std::nullopt);
  ASSERT_EQ(dialogs->Boxes().size(), 1u);
  EXPECT_EQ(dialogs->Boxes().back().kind, ui::BoxKind::Error);
}

}  // namespace
}  // namespace server::testing
