#include "memory/Fsrs.h"

#include <algorithm>
#include <cmath>

namespace ovelle::memory {
namespace {

constexpr double kMinStability = 0.001;
constexpr double kMaxStability = 36500;

// Half-way cases go up, as in JavaScript's Math.round, which the reference rounds with.
double RoundHalfUp(double x) {
    const double down = std::floor(x);
    return x - down >= 0.5 ? down + 1 : down;
}

// The reference keeps every intermediate value to 8 decimals; so do we, or the two drift apart
// over a long history and an interval lands on the other side of a half day.
double Round8(double x) {
    return RoundHalfUp(x * 1e8) / 1e8;
}

// Each weight within the range it was trained in (long-term scheduling: w[19] may be 0).
std::array<double, 21> ClippedWeights(const std::array<double, 21>& w) {
    static constexpr std::array<std::array<double, 2>, 21> kRange = {
        {{0.001, 100},  {0.001, 100},  {0.001, 100}, {0.001, 100}, {1, 10},      {0.001, 4},
         {0.001, 4},    {0.001, 0.75}, {0, 4.5},     {0, 0.8},     {0.001, 3.5}, {0.001, 5},
         {0.001, 0.25}, {0.001, 0.9},  {0, 4},       {0, 1},       {1, 6},       {0, 2},
         {0, 2},        {0, 0.8},      {0.1, 0.8}}};
    std::array<double, 21> clipped{};
    for (std::size_t i = 0; i < w.size(); ++i) {
        const double value = std::isfinite(w[i]) ? w[i] : 0;
        clipped[i] = std::clamp(value, kRange[i][0], kRange[i][1]);
    }
    return clipped;
}

class Fsrs {
public:
    explicit Fsrs(const FsrsSettings& settings)
        : w_(ClippedWeights(settings.w)),
          decay_(-w_[20]),
          factor_(Round8(std::exp(std::log(0.9) / decay_) - 1)),
          maximumInterval_(std::max(1, settings.maximumInterval)) {
        double retention = settings.desiredRetention;
        if (!std::isfinite(retention)) {
            retention = 0.90;
        }
        retention = std::clamp(retention, 0.70, 0.97);
        intervalModifier_ = Round8((std::pow(retention, 1 / decay_) - 1) / factor_);
    }

    double Recall(double elapsedDays, double stability) const {
        return Round8(std::pow(1 + factor_ * elapsedDays / stability, decay_));
    }

    std::array<Outcome, 4> First() const {
        std::array<Outcome, 4> outcomes;
        for (int g = 1; g <= 4; ++g) {
            outcomes[g - 1].state = {std::max(w_[g - 1], 0.1),
                                     std::clamp(InitDifficulty(g), 1.0, 10.0)};
        }
        SetIntervals(outcomes);
        return outcomes;
    }

    std::array<Outcome, 4> Next(MemoryState state, int elapsedDays) const {
        const double s = state.stability;
        const double d = state.difficulty;
        // Without same-day steps an answer on the day of the last one meets a recall of 1: the
        // stability of a recalled fact stays, a lapse still lowers it, difficulty moves.
        const double r = Recall(elapsedDays, s);
        std::array<Outcome, 4> outcomes;
        for (int g = 1; g <= 4; ++g) {
            const double stability = g == 1 ? std::clamp(Round8(s), kMinStability, Forget(d, s, r))
                                            : Recalled(d, s, r, g);
            outcomes[g - 1].state = {stability, NextDifficulty(d, g)};
        }
        SetIntervals(outcomes);
        return outcomes;
    }

private:
    double InitDifficulty(int g) const { return Round8(w_[4] - std::exp((g - 1) * w_[5]) + 1); }

    double NextDifficulty(double d, int g) const {
        const double delta = -w_[6] * (g - 3);
        const double damped = d + Round8(delta * (10 - d) / 9);
        // Mean reversion towards the (unclamped) first difficulty of an Easy answer.
        const double reverted = Round8(w_[7] * InitDifficulty(4) + (1 - w_[7]) * damped);
        return std::clamp(reverted, 1.0, 10.0);
    }

    double Recalled(double d, double s, double r, int g) const {
        const double hardPenalty = g == 2 ? w_[15] : 1;
        const double easyBonus = g == 4 ? w_[16] : 1;
        const double grown =
            s * (1 + std::exp(w_[8]) * (11 - d) * std::pow(s, -w_[9]) *
                         (std::exp((1 - r) * w_[10]) - 1) * hardPenalty * easyBonus);
        return Round8(std::clamp(grown, kMinStability, kMaxStability));
    }

    double Forget(double d, double s, double r) const {
        const double after = w_[11] * std::pow(d, -w_[12]) * (std::pow(s + 1, w_[13]) - 1) *
                             std::exp((1 - r) * w_[14]);
        return Round8(std::clamp(after, kMinStability, kMaxStability));
    }

    int Interval(double stability) const {
        const double days = RoundHalfUp(stability * intervalModifier_);
        return static_cast<int>(std::min(std::max(1.0, days), double(maximumInterval_)));
    }

    // Each rating at least as long as the one below it, Hard to Easy strictly longer; this may
    // carry Good and Easy a day or two past the maximum.
    void SetIntervals(std::array<Outcome, 4>& outcomes) const {
        int again = Interval(outcomes[0].state.stability);
        int hard = Interval(outcomes[1].state.stability);
        int good = Interval(outcomes[2].state.stability);
        int easy = Interval(outcomes[3].state.stability);
        again = std::min(again, hard);
        hard = std::max(hard, again + 1);
        good = std::max(good, hard + 1);
        easy = std::max(easy, good + 1);
        outcomes[0].intervalDays = again;
        outcomes[1].intervalDays = hard;
        outcomes[2].intervalDays = good;
        outcomes[3].intervalDays = easy;
    }

    std::array<double, 21> w_;
    double decay_;
    double factor_;
    int maximumInterval_;
    double intervalModifier_ = 1;
};

// A state read back from a file may be out of range; it is brought within it rather than
// trusted. Nothing (0, 0) is what a fact that was never answered holds.
std::optional<MemoryState> Sane(const std::optional<MemoryState>& state) {
    if (!state || (state->stability == 0 && state->difficulty == 0)) {
        return std::nullopt;
    }
    MemoryState sane = *state;
    sane.stability = std::isfinite(sane.stability)
                         ? std::clamp(sane.stability, kMinStability, kMaxStability)
                         : kMinStability;
    sane.difficulty =
        std::isfinite(sane.difficulty) ? std::clamp(sane.difficulty, 1.0, 10.0) : 10.0;
    return sane;
}

}  // namespace

std::array<double, 21> FsrsSettings::DefaultWeights() {
    return {0.212,  1.2931, 2.3065, 8.2956, 6.4133, 0.8334, 3.0194, 0.001,  1.8722, 0.1666, 0.796,
            1.4835, 0.0614, 0.2629, 1.6483, 0.6014, 1.8729, 0.5425, 0.0912, 0.0658, 0.1542};
}

std::array<Outcome, 4> Schedule(const std::optional<MemoryState>& state, int elapsedDays,
                                const FsrsSettings& settings) {
    const Fsrs fsrs(settings);
    const std::optional<MemoryState> sane = Sane(state);
    if (!sane) {
        return fsrs.First();
    }
    return fsrs.Next(*sane, std::max(0, elapsedDays));
}

double Retrievability(const MemoryState& state, double elapsedDays, const FsrsSettings& settings) {
    const std::optional<MemoryState> sane = Sane(state);
    if (!sane) {
        return 0;
    }
    const double days = elapsedDays > 0 ? elapsedDays : 0;
    return Fsrs(settings).Recall(days, sane->stability);
}

}  // namespace ovelle::memory
