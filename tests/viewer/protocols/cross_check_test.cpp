// The shell's protocol file, written by the formats library as the automatic save writes it,
// listed, opened and completed by the viewer.
#include <gtest/gtest.h>

#include "formats/protocol_files.h"
#include "formats/protocol_lines.h"
#include "protocols/protocol_folder.h"
#include "rtl/files.h"

namespace {

using rtl::AnsiString;
namespace protocol = formats::protocol;

// The lines of a finished run: the header the run starts with, a question line and the end
// lines, the end moment added to line 0.
rtl::TStringList RunLines(const AnsiString& taker, const AnsiString& test,
                          const rtl::TDateTime& end) {
  rtl::TStringList lines;
  lines.Add("Результаты тестирования по тесту: "_a + test + protocol::EndMomentSuffix(end));
  lines.Add("");
  lines.Add("Ф.И.О = "_a + taker);
  lines.Add("Группа = 11Б"_a);
  lines.Add("");
  lines.Add(protocol::QuestionResultLine(1, true, 100, "2"));
  lines.Add(protocol::QuestionResultLine(2, false, 0, "0"));
  lines.Add(protocol::QuestionCountLine(2));
  lines.Add(protocol::RightAnswersLine(1));
  lines.Add(protocol::WrongAnswersLine(1));
  lines.Add(protocol::PointsLine(2));
  lines.Add(protocol::PercentLine(50));
  return lines;
}

TEST(ViewerReadsTheShellsProtocols, ListedOpenedAndCompleted) {
  rtl::PrivateTempFolder folder("viewer-cross-check");
  const rtl::TDateTime end{2026, 3, 5, 14, 7, 9, 0};
  // The second taker's name holds a slash, which the save's name cleans away.
  const AnsiString takers[] = {"Иванов И.И."_a, "Петров/Сидоров"_a};
  for (const AnsiString& taker : takers) {
    const rtl::TStringList lines = RunLines(taker, "География"_a, end);
    protocol::WriteProtocolFile(protocol::AutoSaveFileName(folder.Path(), taker, "География"_a, end,
                                                           protocol::kProtocolFileExtension),
                                protocol::ReportText(lines));
  }

  const AnsiString results = folder.Path() + "/";
  const viewer::FolderRows read = viewer::ReadResultsFolder(results, [](int, int) {});
  ASSERT_EQ(read.rows.size(), 2u);
  EXPECT_EQ(read.passedOver, 0);
  for (const viewer::ResultRow& row : read.rows) {
    SCOPED_TRACE(row.name);
    EXPECT_TRUE(row.name == takers[0] || row.name == takers[1]);
    const std::array<AnsiString, viewer::kResultCells> cells = {
        "11Б"_a, "География"_a, "05.03.2026", "14:07:09", "1", "1", "50"};
    EXPECT_EQ(row.cells, cells);

    const std::optional<rtl::DiskPath> path = viewer::FindProtocolFile(results, row);
    ASSERT_TRUE(path);
    rtl::TStringList opened;
    viewer::LoadProtocolFile(*path, opened);
    EXPECT_EQ(opened.Text(), RunLines(row.name, "География"_a, end).Text());
  }

  const viewer::ResultRow& first = read.rows[0];
  const AnsiString completedName = first.name + " (9 класс)"_a;
  ASSERT_EQ(viewer::CompleteTakerName(results, first, " (9 класс)"_a), viewer::Completion::Done);
  const viewer::FolderRows again = viewer::ReadResultsFolder(results, [](int, int) {});
  ASSERT_EQ(again.rows.size(), 2u);
  const auto completed = std::find_if(again.rows.begin(), again.rows.end(),
                                      [&](const auto& row) { return row.name == completedName; });
  ASSERT_NE(completed, again.rows.end());
  // The completed row is found again under its new name.
  rtl::TStringList opened;
  viewer::LoadProtocolFile(*viewer::FindProtocolFile(results, *completed), opened);
  EXPECT_EQ(opened[2], "Ф.И.О. = "_a + completedName);
}

}  // namespace
