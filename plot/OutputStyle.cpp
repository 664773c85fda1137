#include "plot/OutputStyle.h"

#include <array>
#include <cstddef>

namespace crossover::plot {
namespace {

// Colours of the Okabe-Ito palette, chosen to stay apart for readers with any of the three
// kinds of colour blindness; the sum is black, the strongest contrast on white.
constexpr std::array Styles{
    OutputStyle{Output::High, "HIGH", "high", 0xff0072b2}, // blue
    OutputStyle{Output::Mid, "MID", "mid", 0xffe69f00},    // orange
    OutputStyle{Output::Low, "LOW", "low", 0xff009e73},    // bluish green
    OutputStyle{Output::Sum, "SUM", "sum", 0xff000000},    // black
};

// StyleOf indexes the table by the output.
constexpr bool RowsFollowOutputs() {
    for (std::size_t i = 0; i < Styles.size(); ++i) {
        if (static_cast<std::size_t>(Styles[i].output) != i) {
            return false;
        }
    }
    return true;
}
static_assert(RowsFollowOutputs());

} // namespace

const OutputStyle& StyleOf(Output output) {
    return Styles[static_cast<std::size_t>(output)];
}

} // namespace crossover::plot
