#pragma once

namespace crossover::assets {

// Pixel coordinates: x from the left edge, y from the top edge, both from 0.
struct Point {
    int x;
    int y;

    friend constexpr bool operator==(Point, Point) = default;
};

// A run of pixel positions that includes both ends, as in "x 150-181".
struct Span {
    int first;
    int last;

    constexpr int Length() const { return last - first + 1; }
    constexpr bool Contains(int position) const { return first <= position && position <= last; }
    friend constexpr bool operator==(Span, Span) = default;
};

// A span of `length` pixels whose middle pixel is `centre`; `length` is odd.
constexpr Span Centred(int centre, int length) {
    return {centre - length / 2, centre + length / 2};
}

enum class Axis { Horizontal, Vertical };

} // namespace crossover::assets
