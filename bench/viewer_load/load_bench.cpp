// The main window's load of a folder of 10,000 protocol files, written by the formats library
// as the shells' automatic save writes them, into its list (listing, reading, unscrambling,
// the row values, the sorted list), beside the reference: the same files listed, read whole
// and unscrambled with plain system calls; offscreen, and with the window shown on an X display
// (Xvfb). Goal: the load takes at most twice the raw read.
// Measure in a Release build.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>

#include <fstream>
#include <memory>
#include <string>

#include "MainForm_Unit.h"
#include "formats/protocol_files.h"
#include "formats/protocol_lines.h"
#include "ratios.h"
#include "rtl/files.h"
#include "ui/application.h"
#include "viewer_program.h"

namespace {

constexpr int kFiles = 10000;

// The folder of protocols, made once for every run of the program.
const rtl::AnsiString& ProtocolFolder() {
  static std::unique_ptr<rtl::PrivateTempFolder> folder = [] {
    auto made = std::make_unique<rtl::PrivateTempFolder>("viewer-load-bench");
    namespace protocol = formats::protocol;
    const rtl::AnsiString tests[] = {"Физика"_a, "География"_a, "Основы информатики"_a};
    for (int i = 0; i < kFiles; ++i) {
      const rtl::TDateTime end{2026, 1 + i % 12, 1 + i % 28, 8 + i % 10, i % 60, i % 59, 0};
      const rtl::AnsiString taker = "Тестируемый "_a + std::to_string(i);
      const rtl::AnsiString& test = tests[i % 3];
      rtl::TStringList lines;
      lines.Add("Результаты тестирования по тесту: "_a + test + protocol::EndMomentSuffix(end));
      lines.Add("");
      lines.Add("Ф.И.О = "_a + taker);
      lines.Add("Группа = "_a + std::to_string(i % 11 + 1) + "А"_a);
      lines.Add("");
      const int right = i % 21;
      for (int q = 1; q <= 20; ++q)
        lines.Add(protocol::QuestionResultLine(q, q <= right, q <= right ? 100 : 0, "1"));
      lines.Add(protocol::QuestionCountLine(20));
      lines.Add(protocol::RightAnswersLine(right));
      lines.Add(protocol::WrongAnswersLine(20 - right));
      lines.Add(protocol::PointsLine(right));
      lines.Add(protocol::PercentLine(right * 5));
      // Written plainly: the save's flush to disk for each would take the most of a minute.
      const rtl::AnsiString path = protocol::AutoSaveFileName(made->Path(), taker, test, end,
                                                              protocol::kProtocolFileExtension);
      std::ofstream(rtl::SystemPath(path), std::ios::binary)
          << protocol::ProtocolFileBytes(protocol::ReportText(lines));
    }
    return made;
  }();
  return folder->Path();
}

void ListLoad(benchmark::State& state) {
  const rtl::AnsiString folder = ProtocolFolder() + "/";
  // The program starts on a folder of its own, empty, so that only the loads below count.
  rtl::PrivateTempFolder home("viewer-load-bench-home");
  viewer::ViewerProgram program(*ui::Application, home.Path());
  // Shown, as the user has it: on a display the load's breaks then run messages and repaint.
  program.MainForm->Show();
  ui::Application->ProcessMessages();
  for (auto _ : state) {
    program.MainForm->LoadResultsFolder(folder);
    if (program.MainForm->Logs_List->Items->Count != kFiles) state.SkipWithError("rows lost");
  }
}

void RawReadAndUnscramble(benchmark::State& state) {
  const std::string folder = rtl::SystemPath(ProtocolFolder()) + "/";
  std::string bytes;
  for (auto _ : state) {
    DIR* dir = opendir(folder.c_str());
    std::size_t total = 0;
    while (const dirent* entry = readdir(dir)) {
      if (entry->d_name[0] == '.') continue;
      const int fd = open((folder + entry->d_name).c_str(), O_RDONLY);
      if (fd < 0) continue;
      bytes.resize(64 * 1024);
      const ssize_t got = read(fd, bytes.data(), bytes.size());
      close(fd);
      if (got <= 0) continue;
      formats::protocol::ScrambleProtocolText(bytes.data(), std::size_t(got));
      total += std::size_t(got);
    }
    closedir(dir);
    benchmark::DoNotOptimize(total);
    benchmark::DoNotOptimize(bytes.data());
  }
}

BENCHMARK(ListLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(RawReadAndUnscramble)->Unit(benchmark::kMillisecond);

}  // namespace

// Measured offscreen, then once more by a copy of the program under Xvfb with Qt's X11
// platform, where the load's breaks repaint a real window as on the users' displays.
int main(int argc, char** argv) {
  constexpr const char* kOnX = "VIEWER_LOAD_BENCH_ON_X";
  const bool onX = std::getenv(kOnX) != nullptr;
  setenv("QT_QPA_PLATFORM", onX ? "xcb" : "offscreen", 1);
  {
    ui::TApplication application(argc, argv);
    bench::RunAndPrintRatios(
        argc, argv,
        {{onX ? "load of 10,000 protocols, Xvfb xcb" : "load of 10,000 protocols, offscreen",
          "ListLoad", "RawReadAndUnscramble", "raw read", 2.0}});
  }
  if (onX) return 0;
  std::fflush(stdout);
  std::string command = std::string(kOnX) + "=1 xvfb-run -a -s '-screen 0 1280x1024x24'";
  for (int i = 0; i < argc; ++i) command += " '" + std::string(argv[i]) + "'";
  if (std::system(command.c_str()) != 0) std::printf("  (no run under Xvfb: xvfb-run failed)\n");
  return 0;
}
