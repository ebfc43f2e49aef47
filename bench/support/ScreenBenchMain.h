#pragma once
// The main() of a benchmark of real screens: an offscreen QApplication, services that never
// wait for a person (every question Yes, every file dialog cancelled), a Profile and data
// folder in a scratch folder of their own, removed at the end, and a QtWaiter on the chosen
// clock; then Google Benchmark with the command line, and `summary` (if given) after it.

#include <functional>

namespace ovelle::bench {

enum class BenchClock {
    System,    // real time: the benchmark times the screen's own pauses too
    Stepping,  // virtual time that a pause moves on at once, so a pause costs nothing
};

int RunScreenBenchmarks(int argc, char** argv, BenchClock clock,
                        const std::function<void()>& summary = {});

}  // namespace ovelle::bench
