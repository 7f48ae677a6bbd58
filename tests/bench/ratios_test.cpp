// The ratio lines of the benchmark programs compare the medians of the repetitions.
#include "ratios.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each repetition takes the next of the given times, in milliseconds.
void Timed(benchmark::State& state, std::vector<double> times, size_t* next) {
  for (auto _ : state) state.SetIterationTime(times[(*next)++ % times.size()] / 1e3);
}

TEST(Ratios, MedianOfTheRepetitionsNotTheLast) {
  size_t ours = 0, theirs = 0;
  benchmark::RegisterBenchmark("ours", Timed, std::vector<double>{20, 30, 10}, &ours)
      ->UseManualTime()
      ->Iterations(1);
  benchmark::RegisterBenchmark("theirs", Timed, std::vector<double>{10}, &theirs)
      ->UseManualTime()
      ->Iterations(1);
  char program[] = "ratios_test";
  char repetitions[] = "--benchmark_repetitions=3";
  char* argv[] = {program, repetitions};
  testing::internal::CaptureStdout();
  const char* const suffix = "/iterations:1/manual_time";
  bench::RunAndPrintRatios(
      2, argv,
      {{"pair", std::string("ours") + suffix, std::string("theirs") + suffix, "reference", 0}});
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(ours, 3u);
  EXPECT_NE(printed.find("  pair                                   2.00x against reference"),
            std::string::npos)
      << printed;
  // Spread: the repetitions lie within 50% of the median on our side, 0% on theirs.
  EXPECT_NE(printed.find("(+-50%, +- 0%)"), std::string::npos) << printed;
}

}  // namespace
