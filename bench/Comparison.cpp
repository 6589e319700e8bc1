/*
 * Times two pieces of work with Google Benchmark, prints one line for each comparison and turns
 * the verdicts into the exit status. compare collects seconds per run from secondsPerRun and
 * passes the medians to report, which records a missed bound in anyShort. main returns 0 when the
 * bounds are met, 1 when one is missed and 2 when an exception ends the run.
 */
#include "Comparison.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <iomanip>
#include <sstream>
#include <vector>

#include "FileOutputter.h"
#include "Sandbox.h"
#include "ScopeExit.h"

namespace Qirvo::Bench {
namespace {

// Nothing clears this, so a later success does not hide an earlier miss.
bool anyShort = false;

// Stands in for the library's own reporter, so its table is not printed. The accumulated time
// covers all iterations: 0.06 s over 300 of them gives 0.0002 s per run.
struct LastRun : benchmark::BenchmarkReporter {
  bool ReportContext(const Context& /*context*/) override { return true; }
  void ReportRuns(const std::vector<Run>& runs) override {
    seconds = runs.back().real_accumulated_time / static_cast<double>(runs.back().iterations);
  }

  double seconds = 0;
};

double secondsPerRun(const Work& work, bool tracing) {
  // The capture reads the old state before the next line changes it, and the guard restores it
  // even if the work throws.
  const ScopeExit restore{[wasOff = FileOutputter::wasTerminated()] { FileOutputter::setTerminated(wasOff); }};
  FileOutputter::setTerminated(!tracing);
  return secondsPerRun(work);
}

double median(std::vector<double> values) {
  std::ranges::sort(values);
  // Needs at least one value. An even count gives the upper of the two middle ones.
  return values[values.size() / 2];
}

std::string withUnit(double value, std::string unit) {
  if (unit == "s") {
    // 0.0025 s is multiplied once and prints as 2.50 ms. Values too small even for ns stay in ns.
    for (const char* smaller : {"ms", "us", "ns"}) {
      if (value >= 1) break;
      value *= 1000;
      unit = smaller;
    }
  }
  std::ostringstream text;
  text << std::fixed << std::setprecision(value < 100 ? 2 : 0) << value << ' ' << unit;
  return text.str();
}

}  // namespace

double secondsPerRun(const Work& work) {
  const auto body = [&work](benchmark::State& state) {
    while (state.KeepRunning()) {
      if (work.prepare) {
        state.PauseTiming();
        work.prepare();
        state.ResumeTiming();
      }
      work.run();
    }
  };
  // The registry is global: without clearing it, work from earlier calls would run again.
  benchmark::ClearRegisteredBenchmarks();
  // Wall-clock time also counts waiting, such as for a database server, which processor time would
  // leave out.
  benchmark::RegisterBenchmark("work", body)->UseRealTime()->MinTime(0.05);
  LastRun result;
  benchmark::RunSpecifiedBenchmarks(&result);
  return result.seconds;
}

void compare(const std::string& name, const Work& ours, const Work& reference, Bound bound, Options options) {
  std::vector<double> ourTimes;
  std::vector<double> referenceTimes;
  // Alternating the two sides lets a slow drift in the machine's speed fall on both.
  for (int round = 0; round < options.rounds; ++round) {
    ourTimes.push_back(secondsPerRun(ours, options.tracing));
    referenceTimes.push_back(secondsPerRun(reference, options.tracing));
  }
  // With tracing off, this is a single extra measurement that is printed but does not affect the
  // verdict.
  const double traced = options.tracing ? median(ourTimes) : secondsPerRun(ours, true);
  report(name, {median(ourTimes), median(referenceTimes), "s", traced}, bound);
}

void report(const std::string& name, const Figures& figures, std::optional<Bound> bound) {
  const double ratio = figures.ours / figures.reference;
  std::printf("%-58s ours %10s  reference %10s  ratio %6.2f", name.c_str(),
              withUnit(figures.ours, figures.unit).c_str(), withUnit(figures.reference, figures.unit).c_str(), ratio);
  if (bound) {
    // The unrounded ratio decides: 12.004 against at most 12 prints as 12.00 and is still short.
    const bool met = bound->isUpper ? ratio <= bound->ratio : ratio >= bound->ratio;
    anyShort |= !met;
    std::printf("  %s %5.2f  %s", bound->isUpper ? "<=" : ">=", bound->ratio, met ? "ok" : "short");
  }
  if (figures.oursWithTracing)
    std::printf("  (tracing on: %s)", withUnit(*figures.oursWithTracing, figures.unit).c_str());
  std::printf("\n");
  std::fflush(stdout);
}

}  // namespace Qirvo::Bench

int main(int argc, char** argv) {
  try {
    benchmark::Initialize(&argc, argv);
    const Qirvo::Testing::Sandbox sandbox;
    Qirvo::FileOutputter::setTerminated(true);
    Qirvo::Bench::runComparisons();
    return Qirvo::Bench::anyShort ? 1 : 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "The benchmark failed: %s\n", error.what());
    return 2;
  }
}
