#pragma once
// FSRS-6, the spaced review scheduler: a fact's memory state (stability in days, difficulty 1-10)
// and the interval that keeps the chance of recalling it at the desired retention. Long-term
// scheduling only: no fuzz, no same-day learning steps; where a plain reading of the formulas
// and ts-fsrs 5 (enable_fuzz false, enable_short_term false) differ, ts-fsrs is the rule (the
// four intervals kept in order Again <= Hard < Good < Easy, no same-day terms).

#include <array>
#include <optional>

namespace ovelle::memory {

enum class Rating : int { Again = 1, Hard = 2, Good = 3, Easy = 4 };

struct MemoryState {
    double stability = 0;   // days until recall falls to 90%
    double difficulty = 0;  // 1 (easy) to 10 (hard)
};

struct FsrsSettings {
    std::array<double, 21> w = DefaultWeights();
    double desiredRetention = 0.90;  // the learner may choose 0.70 to 0.97 (held within them)
    int maximumInterval = 36500;     // days

    static std::array<double, 21> DefaultWeights();
};

struct Outcome {
    MemoryState state;
    // Whole days, 1 to maximumInterval; keeping the four in order (Hard at least 2) may carry
    // Good and Easy up to two days past the maximum, as ts-fsrs does.
    int intervalDays = 0;
};

// What each rating gives a fact in `state` (none, or a state of zeros: never answered) answered
// `elapsedDays` whole days after its last answer (less than 0 counts as 0), indexed by
// Rating - 1. Weights are held within their trained ranges (as ts-fsrs holds them), and a state
// read back out of range within stability 0.001 to 36,500 days and difficulty 1 to 10.
std::array<Outcome, 4> Schedule(const std::optional<MemoryState>& state, int elapsedDays,
                                const FsrsSettings& settings);

// The chance of recall after `elapsedDays` (the forgetting curve with its decay w[20]).
double Retrievability(const MemoryState& state, double elapsedDays, const FsrsSettings& settings);

}  // namespace ovelle::memory
