// The test list's tree filled as the test shell fills it (each folder above the others, each
// with one test) and then walked node by node by index, for 5,000 to 20,000 folders, beside
// the reference: the same tree filled through Qt directly and walked with its own iterator.
// Both must grow linearly (the "BigO" rows). Measure in a Release build.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <string>

#include "ui/application.h"
#include "ui/comctrls.h"
#include "ui/forms.h"

namespace {

void FillAndWalk(benchmark::State& state) {
  const int folders = int(state.range(0));
  for (auto _ : state) {
    ui::TForm form;
    auto* tree = form.Add<ui::TTreeView>();
    ui::TTreeNodes& nodes = *tree->Items;
    for (int i = 0; i < folders; ++i) {
      ui::TTreeNode* folder = nodes.AddFirst(nullptr, "folder" + std::to_string(i));
      nodes.AddChildObject(folder, "test", 359);
    }
    int tests = 0;
    for (int i = 0, n = nodes.Count; i < n; ++i) tests += nodes.Item[i]()->Data() == 359;
    benchmark::DoNotOptimize(tests);
  }
  state.SetComplexityN(state.range(0));
}

void QtFillAndWalk(benchmark::State& state) {
  const int folders = int(state.range(0));
  for (auto _ : state) {
    QTreeWidget tree;
    for (int i = 0; i < folders; ++i) {
      auto* folder = new QTreeWidgetItem({QString::fromStdString("folder" + std::to_string(i))});
      tree.insertTopLevelItem(0, folder);
      folder->addChild(new QTreeWidgetItem({QStringLiteral("test")}));
    }
    int tests = 0;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it) tests += (*it)->childCount() == 0;
    benchmark::DoNotOptimize(tests);
  }
  state.SetComplexityN(state.range(0));
}

BENCHMARK(FillAndWalk)->RangeMultiplier(2)->Range(5000, 20000)->Complexity(benchmark::oN);
BENCHMARK(QtFillAndWalk)->RangeMultiplier(2)->Range(5000, 20000)->Complexity(benchmark::oN);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ui::TApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
