#pragma once

#include <cmath>
#include <optional>

namespace crossover::circuit {

// The frequency in [low, high] at which a level crosses target, found in log f by the Illinois
// variant of regula falsi: as safe as bisection once bracketed, and a few steps for a smooth
// response, where bisection takes twenty. Nothing when level - target has the same sign at both
// ends, or when a level on the way is not finite. relativeTolerance bounds the width of the final
// bracket relative to the frequency. The search asks for one level at a time (Wanted, then
// Take), so that a caller may take the steps of several searches side by side and evaluate their
// levels together; FindCrossing takes them one after another.
class CrossingSearch {
public:
    CrossingSearch(double target, double low, double high, double relativeTolerance = 1e-5)
        : target_(target)
        , low_(low)
        , high_(high)
        , tolerance_(relativeTolerance)
        , a_(std::log(low))
        , b_(std::log(high))
        , wanted_(low) {}

    // The frequency whose level the search needs next; nothing once it has its answer.
    std::optional<double> Wanted() const {
        return stage_ == Stage::Done ? std::nullopt : std::optional<double>(wanted_);
    }

    // The level at Wanted().
    void Take(double level) {
        const double f = level - target_;
        switch (stage_) {
        case Stage::Low:
            fa_ = f;
            stage_ = Stage::High;
            wanted_ = high_;
            return;
        case Stage::High:
            fb_ = f;
            // A level that cannot be computed (an overflow far beyond the circuit's reach) has
            // no crossing to find.
            if (!std::isfinite(a_) || !std::isfinite(b_) || !std::isfinite(fa_) ||
                !std::isfinite(fb_)) {
                return Finish(std::nullopt);
            }
            if (fa_ == 0) {
                return Finish(low_);
            }
            if (fb_ == 0) {
                return Finish(high_);
            }
            if ((fa_ < 0) == (fb_ < 0)) {
                return Finish(std::nullopt);
            }
            return Step();
        case Stage::Inside:
            if (!std::isfinite(f)) {
                return Finish(std::nullopt);
            }
            if (f == 0) {
                return Finish(wanted_);
            }
            if ((f < 0) == (fb_ < 0)) {
                b_ = c_;
                fb_ = f;
                if (side_ == -1) {
                    fa_ /= 2;
                }
                side_ = -1;
            } else {
                a_ = c_;
                fa_ = f;
                if (side_ == 1) {
                    fb_ /= 2;
                }
                side_ = 1;
            }
            ++steps_;
            return Step();
        case Stage::Done:
            return;
        }
    }

    // The crossing once the search is done: nothing when there is none.
    std::optional<double> Result() const { return result_; }

private:
    enum class Stage { Low, High, Inside, Done };

    void Step() {
        if (steps_ < 200 && b_ - a_ > tolerance_) {
            c_ = (a_ * fb_ - b_ * fa_) / (fb_ - fa_);
            wanted_ = std::exp(c_);
            stage_ = Stage::Inside;
        } else {
            Finish(std::exp((a_ * fb_ - b_ * fa_) / (fb_ - fa_)));
        }
    }
    void Finish(std::optional<double> result) {
        result_ = result;
        stage_ = Stage::Done;
    }

    double target_, low_, high_, tolerance_;
    double a_, b_, fa_ = 0, fb_ = 0, c_ = 0;
    double wanted_;
    int side_ = 0, steps_ = 0;
    Stage stage_ = Stage::Low;
    std::optional<double> result_;
};

// The search above with level(f) taken at each frequency it asks for.
template <class LevelOfFrequency>
std::optional<double> FindCrossing(const LevelOfFrequency& level, double target, double low,
                                   double high, double relativeTolerance = 1e-5) {
    CrossingSearch search(target, low, high, relativeTolerance);
    while (const std::optional<double> f = search.Wanted()) {
        search.Take(level(*f));
    }
    return search.Result();
}

} // namespace crossover::circuit
