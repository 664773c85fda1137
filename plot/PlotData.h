#pragma once

#include <optional>
#include <string>
#include <vector>

namespace crossover::plot {

// The four traces of a crossover's picture, in the order they are drawn and listed in the legend.
enum class Output { High, Mid, Low, Sum };

// One frequency of a response: its level and its phase, wrapped or not.
struct ResponsePoint {
    double frequencyHz;
    double levelDb;
    double phaseDeg;
};

// The spread of a response at one frequency, e.g. its 5th and 95th percentiles over a tolerance
// analysis.
struct BandPoint {
    double frequencyHz;
    double lowDb;
    double highDb;
    double lowDeg;
    double highDeg;
};

// One output's trace, the ideal it is compared with (drawn dashed beneath) and its band
// (shaded beneath both), and the driver on the output alone (drawn thin and dimmed beneath all).
// Points go in rising frequency; any may be empty.
struct Curve {
    Output output;
    std::vector<ResponsePoint> points;
    std::vector<ResponsePoint> ideal;
    std::vector<BandPoint> band;
    std::vector<ResponsePoint> driver = {};
};

// A point on an output's level trace worth naming, such as its -3 dB frequency; the label
// gives the frequency.
struct Marker {
    Output output;
    double frequencyHz;
    double levelDb;
};

struct Range {
    double low;
    double high;
    bool operator==(const Range&) const = default;
};

// The frequency axis unless told otherwise, logarithmic: the sweep's default range.
inline constexpr double LowestFrequencyHz = 10;
inline constexpr double HighestFrequencyHz = 100'000;

// Everything a picture shows, in plain numbers.
struct PlotData {
    std::string title;
    std::vector<Curve> curves;
    std::vector<Marker> markers;
    Range frequencyHz{LowestFrequencyHz, HighestFrequencyHz};
    Range levelDb{-60, 6};
    // Nothing: the phase axis spans the data, in steps of 45 degrees.
    std::optional<Range> phaseDeg = Range{-180, 180};
    // The legend's words for the shading of the bands, for the dashed curves and for the thin
    // ones.
    std::string bandLabel = "5\u201395 % band";
    std::string idealLabel = "ideal";
    std::string driverLabel = "driver";
};

} // namespace crossover::plot
