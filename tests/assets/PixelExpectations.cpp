/*
 * Compares pixels fetched through the caller's reader with expected values and keeps the
 * differences. Row and Column pass each pixel to At, which records a mismatch without failing, so
 * a test has to ask Met afterwards and print Report itself.
 */
#include "tests/assets/PixelExpectations.h"

#include <algorithm>

namespace crossover::asset_tests {
namespace {

constexpr std::size_t ReportedMismatches = 12;

} // namespace

void PixelExpectations::At(int x, int y, int expected) {
    const int found = read_(x, y);
    if (found != expected) {
        mismatches_.push_back({x, y, found, expected});
    }
}

void PixelExpectations::Row(int y, int firstX, int lastX, int expected) {
    // Both ends are included; a lastX below firstX probes nothing.
    for (int x = firstX; x <= lastX; ++x) {
        At(x, y, expected);
    }
}

void PixelExpectations::Column(int x, int firstY, int lastY, int expected) {
    for (int y = firstY; y <= lastY; ++y) {
        At(x, y, expected);
    }
}

std::string PixelExpectations::Report() const {
    std::string report = std::to_string(mismatches_.size()) + " pixel(s) wrong:\n";
    // The heading counts every mismatch but the list stops at 12, so 40 wrong pixels give 12
    // lines.
    const std::size_t shown = std::min(mismatches_.size(), ReportedMismatches);
    for (std::size_t i = 0; i < shown; ++i) {
        const Mismatch& m = mismatches_[i];
        report += "  (" + std::to_string(m.x) + ", " + std::to_string(m.y) + ") is " +
                  std::to_string(m.found) + ", not " + std::to_string(m.expected) + "\n";
    }
    return report;
}

} // namespace crossover::asset_tests
