// The tree of tests: folders as top-level nodes in the reverse of the listing order, tests in
// listing order under their folder, and the kinds of node.
#include <QTreeWidget>

#include <filesystem>

#include "support/screenshot.h"
#include "support/shell_fixture.h"
#include "windows/Unit1.h"

namespace shell::testing {
namespace {

// The tree as text: top-level nodes separated by " ", a folder with its children in brackets.
std::string Shape(const ui::TTreeView& tree) {
  auto textOf = [](const ui::TTreeNode* node) { return rtl::ToUtf8(node->Text()); };
  std::string shape;
  for (int i = 0, n = tree.Items->Count; i < n; ++i) {
    const ui::TTreeNode* node = tree.Items->Item[i]();
    if (node->Parent()) continue;
    if (!shape.empty()) shape += ' ';
    shape += textOf(node);
    if (node->Data() == TForm1::kTestNodeMarker) continue;
    shape += '(';
    for (int k = 0; k < node->Count(); ++k) {
      if (k) shape += ',';
      shape += textOf(node->Item[k]());
    }
    shape += ')';
  }
  return shape;
}

// Every folder node and test node as the list draws and tells them apart.
void ExpectNodeKinds(const ui::TTreeView& tree) {
  for (int i = 0, n = tree.Items->Count; i < n; ++i) {
    const ui::TTreeNode* node = tree.Items->Item[i]();
    SCOPED_TRACE(rtl::ToUtf8(node->Text()));
    const bool test = node->Data() == TForm1::kTestNodeMarker;
    EXPECT_TRUE(test || node->Data() == 0);
    EXPECT_EQ(node->ImageIndex(), test ? TForm1::kTestPicture : TForm1::kFolderPicture);
    if (test) {
      EXPECT_EQ(node->SelectedIndex(), TForm1::kTestPicture);
      EXPECT_EQ(node->Count(), 0);
    }
  }
}

// A folder lists by name without regard to case, as on Windows, whatever order the file system
// keeps.
TEST_F(ShellTest, FoldersComeInReverseListingOrderAndTestsInListingOrder) {
  for (const char* test :
       {"Base/Физика/Сила.qv", "Base/информатика/Циклы.qv", "Base/информатика/алгоритмы.qv",
        "Base/Алгебра/Степени.qv", "Base/Алгебра/Корни.qv", "Base/Алгебра/Дроби.qv"})
    WriteTest(test);
  MakeFolder("Base/Химия");
  Start();
  ASSERT_FALSE(endCode.has_value());
  EXPECT_EQ(Shape(*program->Form1->TreeView1),
            "Химия() Физика(Сила) информатика(алгоритмы,Циклы) Алгебра(Дроби,Корни,Степени)");
  ExpectNodeKinds(*program->Form1->TreeView1);
}

struct TreeCase {
  const char* name;
  std::vector<const char*> tests;  // relative to the program folder
  const char* shape;
};

class TreeShapeTest : public ShellTest, public ::testing::WithParamInterface<TreeCase> {};

TEST_P(TreeShapeTest, ListsTheTests) {
  for (const char* test : GetParam().tests) WriteTest(test);
  Start();
  ASSERT_FALSE(endCode.has_value());
  EXPECT_EQ(Shape(*program->Form1->TreeView1), GetParam().shape);
  ExpectNodeKinds(*program->Form1->TreeView1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TreeShapeTest,
    ::testing::Values(
        // A nested folder is a top-level node of its own, above the folder that holds it.
        TreeCase{"NestedFolder", {"Base/Алгебра/Старые/Дроби.qv"}, "Старые(Дроби) Алгебра()"},
        // A test directly in "Base" follows the folders.
        TreeCase{
            "TestInBase", {"Base/Итоговый.qv", "Base/Алгебра/Дроби.qv"}, "Алгебра(Дроби) Итоговый"},
        // The extension is compared without case; a name is cut at its last dot.
        TreeCase{"CapitalExtension", {"Base/Алгебра/Дроби.QV"}, "Алгебра(Дроби)"},
        TreeCase{"TwoDots", {"Base/Алгебра/Часть 1.Дроби.qv"}, "Алгебра(Часть 1.Дроби)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SplitAtLastCharTest, CutsAtTheLastOccurrence) {
  struct Case {
    const char* text;
    const char* before;
    const char* tail;
  } cases[] = {
      {"Дроби.qv", "Дроби", "qv"}, {"a.b.qv", "a.b", "qv"}, {"trailing.", "trailing", ""},
      {".hidden", "", "hidden"},   {"nodot", "", "nodot"},
  };
  for (const Case& c : cases) {
    rtl::AnsiString text = rtl::FromUtf8(c.text), tail;
    TForm1::SplitAtLastChar('.', text, tail);
    EXPECT_EQ(text, rtl::FromUtf8(c.before)) << c.text;
    EXPECT_EQ(tail, rtl::FromUtf8(c.tail)) << c.text;
  }
  rtl::AnsiString text = "x." + std::string(300, 'q'), tail;
  TForm1::SplitAtLastChar('.', text, tail);
  EXPECT_EQ(tail.size(), 255u);
}

// The test list on the bundled demo tests, saved for a person to look at.
TEST_F(ShellTest, ScreenshotOfTheTestList) {
  WriteSettings("[Settings]\r\nLanPath=" QUIVORA_BINARY_DIR "/demo\r\n");
  Start();
  ASSERT_FALSE(endCode.has_value());
  TForm1& form = *program->Form1;
  form.Show();
  form.TreeView1->Tree()->expandAll();
  ui::TTreeNode* first = nullptr;
  for (int i = 0; i < form.TreeView1->Items->Count && !first; ++i)
    if (form.TreeView1->Items->Item[i]()->Data() == TForm1::kTestNodeMarker)
      first = form.TreeView1->Items->Item[i]();
  ASSERT_NE(first, nullptr);
  form.TreeView1->Selected = first;
  ui::Application->ProcessMessages();
  const std::string png = QUIVORA_BINARY_DIR "/shell-test-list.png";
  EXPECT_TRUE(ui::testing::SaveScreenshot(form, png));
  EXPECT_TRUE(std::filesystem::file_size(png) > 0);
}

}  // namespace
}  // namespace shell::testing
