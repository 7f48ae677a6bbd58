// The live table's work per line against its size: the same 100,000 lines applied to a table of
// 30,000 rows and to one of 300, through the window's own handler. Nine in ten are the lines of
// a flood (4,000 bytes carrying every tag, naming no row), one in ten a taker's progress or
// result. The goal: the large table takes at most twice the time of the small one.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "Unit1.h"
#include "ratios.h"
#include "rtl/convert.h"
#include "server_program.h"
#include "ui/application.h"

namespace {

constexpr int kLines = 100000;

std::string FloodLine() {
  std::string line;
  for (char tag : std::string("+-@$^&#")) line += std::string(570, 'z') + tag;
  return line + std::string(4000 - line.size(), 'z');
}

std::string TakerName(int row) { return "Тестируемый "_a + rtl::IntToStr(row); }

void ApplyLines(benchmark::State& state, int rows) {
  char folder[] = "/tmp/quivora-table-bench-XXXXXX";
  if (!mkdtemp(folder)) return state.SkipWithError("no folder");
  server::ServerProcess process;
  process.AppDir = folder;
  process.EndAtOnce = [](int) {};
  server::ServerProgram program(*ui::Application, process);
  server::TForm1& window = *program.Form1;
  for (int row = 0; row < rows; ++row) {
    window.ApplyResultMessage("17915" + TakerName(row));
    window.ApplyResultMessage("19315Физика"_a);
    window.ApplyResultMessage("num1\\20");
  }
  const std::string flood = FloodLine();
  std::vector<std::string> progress;
  for (const char* tail : {"+7\\20", "-6\\20", "@12", "$8", "^24", "&60", "#3.00"})
    progress.push_back(TakerName(rows / 2) + tail);
  for (auto _ : state) {
    for (int i = 0; i < kLines; ++i)
      window.ApplyResultMessage(i % 10 == 9 ? progress[std::size_t(i / 10) % progress.size()]
                                            : flood);
  }
  if (window.List->Items->Count != rows) state.SkipWithError("rows were added");
  state.SetItemsProcessed(state.iterations() * kLines);
  rmdir(folder);
}

BENCHMARK_CAPTURE(ApplyLines, rows30000, 30000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ApplyLines, rows300, 300)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ui::TApplication application(argc, argv);
  return bench::RunAndPrintRatios(argc, argv,
                                  {{"100,000 lines into 30,000 rows", "ApplyLines/rows30000",
                                    "ApplyLines/rows300", "300 rows", 2.0}});
}
