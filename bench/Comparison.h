#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>

/// Speed is stated as a ratio to a reference that does the same work in the same run.
namespace Qirvo::Bench {

/// Each benchmark program defines this, and makes its comparisons in it. Trace output is off when it starts.
void runComparisons();

/// What the ratio of our figure to the reference's must be.
struct Bound {
  double ratio;
  bool isUpper;
};
constexpr Bound atMost(double ratio) { return {ratio, true}; }
constexpr Bound atLeast(double ratio) { return {ratio, false}; }

/// One unit of work to time, and what must happen, untimed, before each time it runs.
struct Work {
  template <std::invocable Run>
  Work(Run timed, std::function<void()> untimed = {}) : run(std::move(timed)), prepare(std::move(untimed)) {}

  std::function<void()> run;
  std::function<void()> prepare;
};

struct Options {
  int rounds = 9;
  /// Whether the bound holds with trace output on. Otherwise that figure is only printed beside the other.
  bool tracing = false;
};

/// Times the two in turn, round after round, and prints the medians with their ratio and the verdict.
void compare(const std::string& name, const Work& ours, const Work& reference, Bound bound, Options options = {});

/// The seconds that one run of the work takes, averaged over at least a twentieth of a second.
double secondsPerRun(const Work& work);

struct Figures {
  double ours;
  double reference;
  std::string unit;  ///< "s" is printed with a fitting prefix
  std::optional<double> oursWithTracing;
};

/// Prints the line for figures that were taken some other way. Without a bound it only informs.
void report(const std::string& name, const Figures& figures, std::optional<Bound> bound);

}  // namespace Qirvo::Bench
