#pragma once
// A console reporter that remembers each benchmark's time per iteration, so that a benchmark
// program can print the ratios of its measurements to their peers at the end.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <unistd.h>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
  // Colours only on a terminal.
  RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}
  void ReportRuns(const std::vector<Run> &runs) override {
    for (const auto &run : runs)
      if (!run.error_occurred)
        times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  // The time per iteration of the first benchmark whose name begins with prefix; 0 when none ran.
  double Time(const std::string &prefix) const {
    for (const auto &[name, time] : times_)
      if (name.rfind(prefix, 0) == 0)
        return time;
    return 0.0;
  }

private:
  std::map<std::string, double> times_;
};
