#pragma once

#include <functional>
#include <string>
#include <vector>

namespace crossover::asset_tests {

// Collects every probed pixel that differs from its expected value, so that one failing case
// lists all of its wrong pixels at once instead of stopping at the first.
class PixelExpectations {
public:
    using Reader = std::function<int(int x, int y)>;

    explicit PixelExpectations(Reader read)
        : read_(std::move(read)) {}

    void At(int x, int y, int expected);
    void Row(int y, int firstX, int lastX, int expected);
    void Column(int x, int firstY, int lastY, int expected);

    bool Met() const { return mismatches_.empty(); }
    // The first mismatches as "(x, y) is a, not b", one a line.
    std::string Report() const;

private:
    struct Mismatch {
        int x;
        int y;
        int found;
        int expected;
    };

    Reader read_;
    std::vector<Mismatch> mismatches_;
};

} // namespace crossover::asset_tests
