// The start of a run over test files that once held it for a time set by a number in them or
// growing with the square of their size: many themes drawn per theme, one question text without
// a blank, a text of many "#" lines, and a count of options far beyond what any file holds.
// Each pair sets a file ten times larger against the file itself (the options: the huge count
// against a count of ten), so a start that stays linear gives about 10 (about 1 for the
// options). The text cases include painting the question, which lays the text out.
// Measure in a Release build.
#include <benchmark/benchmark.h>

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "formats/test_file_scramble.h"
#include "program/unattended_run.h"
#include "ratios.h"
#include "ui/stdctrls.h"
#include "windows/Unit3.h"

namespace {

using rtl::AnsiString;

AnsiString Scrambled(AnsiString text) {
  formats::TestFileScramble(text.data(), text.size());
  return text;
}

// Two questions per theme and one asked of each, so every theme is drawn.
AnsiString ThemesTest(int themes) {
  AnsiString text = "[Questions]\r\nKolvoType=1\r\n[Themes]\r\n";
  for (int t = 0; t < themes; ++t) text += "T" + std::to_string(t) + "=1\r\n";
  for (int t = 0; t < themes; ++t)
    for (const char* half : {"a", "b"})
      text += "[Q" + std::to_string(t) + half + "]\r\nVopros=?\r\nNumberOtvet=1\r\n1=x\r\nTheme=T" +
              std::to_string(t) + "\r\n";
  return text;
}

AnsiString OneQuestion(const AnsiString& vopros, const AnsiString& numberOtvet = "1",
                       const AnsiString& version = "1") {
  return "[Questions]\r\n[Version]\r\nVersion=" + version + "\r\n[Q]\r\nVopros=" + vopros +
         "\r\nNumberOtvet=" + numberOtvet + "\r\n1=x\r\n";
}

AnsiString UnbrokenText(int megabytes) { return AnsiString(megabytes << 20, 'w'); }

AnsiString HashLines(int lines) {
  AnsiString text;
  for (int i = 0; i < lines; ++i) text += "#line";
  return text;
}

// Times the start of a run of the file, and with paint the question's text painted once.
void TimeStart(benchmark::State& state, const AnsiString& file, bool paint) {
  const AnsiString scrambled = Scrambled(file);
  for (auto _ : state) {
    // The windows made and freed around a start are no part of it.
    state.PauseTiming();
    auto unattended = std::make_unique<shell::UnattendedProgram>();
    state.ResumeTiming();
    unattended->StartRun(scrambled);
    if (paint) benchmark::DoNotOptimize(unattended->Program.Form3->vopros->Widget()->grab());
    state.PauseTiming();
    unattended.reset();
    state.ResumeTiming();
  }
}

void Register(const std::string& name, std::function<AnsiString()> make, bool paint) {
  auto file = std::make_shared<std::optional<AnsiString>>();
  benchmark::RegisterBenchmark(name.c_str(), [make, paint, file](benchmark::State& state) {
    if (!*file) *file = make();
    TimeStart(state, **file, paint);
  })->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
  shell::UnattendedApplication();
  Register(
      "Themes10000", [] { return ThemesTest(10000); }, false);
  Register(
      "Themes100000", [] { return ThemesTest(100000); }, false);
  Register(
      "Text1MB", [] { return OneQuestion(UnbrokenText(1)); }, true);
  Register(
      "Text10MB", [] { return OneQuestion(UnbrokenText(10)); }, true);
  Register(
      "Lines10000", [] { return OneQuestion(HashLines(10000), "1", "3"); }, true);
  Register(
      "Lines100000", [] { return OneQuestion(HashLines(100000), "1", "3"); }, true);
  Register(
      "Options10", [] { return OneQuestion("?", "10"); }, false);
  Register(
      "Options2147483647", [] { return OneQuestion("?", "2147483647"); }, false);
  return bench::RunAndPrintRatios(
      argc, argv,
      {{"run start, 100,000 themes", "Themes100000", "Themes10000", "10,000 themes", 20.0},
       {"run start, 10 MB unbroken text", "Text10MB", "Text1MB", "1 MB", 20.0},
       {"run start, 100,000 text lines", "Lines100000", "Lines10000", "10,000 lines", 20.0},
       {"run start, 2147483647 options", "Options2147483647", "Options10", "10 options", 2.0}});
}
