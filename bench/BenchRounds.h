#pragma once
// Whole-operation benchmarks measured beside a peer in rounds: `--rounds=N` registers the whole set
// N times, so that a busy machine spreads over every measurement alike, and the medians of each
// name's times are compared as ratios at the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace benchrounds {

using Benchmark = std::pair<const char *, void (*)(benchmark::State &)>;

// The seconds each named operation took, one entry per run.
inline std::map<std::string, std::vector<double>> &Seconds() {
  static std::map<std::string, std::vector<double>> results;
  return results;
}

// Times work() once per iteration under name; before() runs untimed ahead of each.
template <typename Work, typename Before>
void TimeIterations(benchmark::State &state, const char *name, Work work, Before before) {
  for (auto _ : state) {
    state.PauseTiming();
    before();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    work();
    Seconds()[name].push_back(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}

inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Takes --rounds=N out of the arguments (Google Benchmark refuses options it does not know);
// 1 without it.
inline int TakeRounds(int &argc, char **argv) {
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]).rfind("--rounds=", 0) == 0) {
      const int rounds = std::max(1, std::atoi(argv[i] + 9));
      for (int j = i; j + 1 < argc; ++j)
        argv[j] = argv[j + 1];
      --argc;
      return rounds;
    }
  return 1;
}

// Registers the set round by round (each benchmark once per round, in order) and runs it; 0, or
// 1 when the arguments or a benchmark failed (the message names program).
inline int RunRounds(const char *program, int argc, char **argv, std::span<const Benchmark> all) {
  const int rounds = TakeRounds(argc, argv);
  for (int round = 0; round < rounds; ++round)
    for (const auto &[name, function] : all)
      benchmark::RegisterBenchmark(name, function)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime()
          ->Iterations(1);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  try {
    benchmark::RunSpecifiedBenchmarks();
  } catch (const std::exception &error) {
    std::cerr << program << ": " << error.what() << "\n";
    return 1;
  }
  benchmark::Shutdown();
  return 0;
}

// One line: the ratio of the medians of a and b, and each round's own ratio.
inline void PrintRatio(const char *a, const char *b) {
  auto &s = Seconds();
  if (!s.count(a) || !s.count(b))
    return;
  std::string runs;
  for (std::size_t k = 0; k < std::min(s[a].size(), s[b].size()); ++k) {
    char text[32];
    std::snprintf(text, sizeof text, " %.2f", s[a][k] / s[b][k]);
    runs += text;
  }
  std::printf("  %-16s / %-24s = %.2f  (medians %.3f s / %.3f s; each round:%s)\n", a, b,
              Median(s[a]) / Median(s[b]), Median(s[a]), Median(s[b]), runs.c_str());
}

} // namespace benchrounds
