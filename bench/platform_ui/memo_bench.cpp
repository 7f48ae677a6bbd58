// The text of a memo of 10,000 protocol lines read through its lines, as the protocol view's
// save reads it, beside the reference: the same strings joined with CR LF. Each read starts
// from text just put into the memo, as a shown protocol is. Goal: at most twice the join.
// Measure in a Release build.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "ratios.h"
#include "ui/application.h"
#include "ui/forms.h"
#include "ui/stdctrls.h"

namespace {

constexpr int kLines = 10000;

const std::vector<rtl::AnsiString>& ProtocolLines() {
  static const std::vector<rtl::AnsiString> lines = [] {
    std::vector<rtl::AnsiString> made;
    for (int i = 0; i < kLines; ++i)
      made.push_back("Вопрос № "_a + std::to_string(i + 1) + " - Верно; Баллы = 100; Время = 1"_a);
    return made;
  }();
  return lines;
}

rtl::AnsiString Joined() {
  rtl::AnsiString text;
  for (const rtl::AnsiString& line : ProtocolLines()) text += line + "\r\n";
  return text;
}

void MemoLinesText(benchmark::State& state) {
  ui::TForm form;
  auto* memo = form.Add<ui::TMemo>();
  const rtl::AnsiString text = Joined();
  for (auto _ : state) {
    state.PauseTiming();
    memo->Text = text;
    state.ResumeTiming();
    const rtl::AnsiString read = memo->Lines->Text();
    if (read.size() != text.size()) state.SkipWithError("lines lost");
    benchmark::DoNotOptimize(read.data());
  }
}

void JoinStrings(benchmark::State& state) {
  for (auto _ : state) {
    const rtl::AnsiString text = Joined();
    benchmark::DoNotOptimize(text.data());
  }
}

BENCHMARK(MemoLinesText)->Unit(benchmark::kMillisecond);
BENCHMARK(JoinStrings)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ui::TApplication application(argc, argv);
  return bench::RunAndPrintRatios(
      argc, argv,
      {{"text of a 10,000-line memo", "MemoLinesText", "JoinStrings", "joined strings", 2.0}});
}
