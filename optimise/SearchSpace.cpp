/*
 * Turns the corners given, the ranges to search and the drivers' limits into the box of corner
 * frequencies a search may visit, or a failure that says in words why no design fits. Each section
 * first gets its own range, pinned by a given corner or narrowed by its driver's protection; the
 * pairs that must stay in order are checked after that, since they need the final ranges. Two
 * helpers judge a set of corners against the same order, one as a yes or no, the other as a
 * distance in octaves.
 */
#include "optimise/SearchSpace.h"

#include "circuit/BlockTopology.h"
#include "optimise/DriverProtection.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

namespace crossover::optimise {
namespace {

// Indexed by the value of calc::SectionKind, so the order here must follow that enumeration's.
constexpr std::array<const char*, 4> SectionDescriptions{
    "the high output's high-pass", "the mid-range's high-pass", "the mid-range's low-pass",
    "the low output's low-pass"};

// Six significant digits, so 2512.3456 reads "2512.35 Hz" in a message.
std::string Hz(double f) {
    std::ostringstream text;
    text.precision(6);
    text << f << " Hz";
    return text.str();
}

const char* Describe(calc::SectionKind section) {
    return SectionDescriptions[static_cast<std::size_t>(section)];
}

// How far below the driver's edge the scan for it reaches beyond the ranges and the band: the
// edge of a driver that plays far beyond the band is not needed, only that it lies beyond.
constexpr double ScanReach = 4.0;

} // namespace

// Strict: two equal corners of a pair are not in order.
bool InOrder(const SectionFrequencies& corners) {
    return std::all_of(CornerOrder.begin(), CornerOrder.end(), [&](const auto& pair) {
        return corners[static_cast<std::size_t>(pair.first)] <
               corners[static_cast<std::size_t>(pair.second)];
    });
}

// Sums over the pairs how far the lower corner lies above the upper: 600 Hz over 300 Hz adds 1
// octave, 300 Hz under 3000 Hz adds nothing. Equal corners also give 0, though InOrder rejects
// them, so 0 does not prove the order.
double OrderViolationOctaves(const SectionFrequencies& corners) {
    double violation = 0;
    for (const auto& [lower, upper] : CornerOrder) {
        violation += std::max(0.0, std::log2(corners[static_cast<std::size_t>(lower)] /
                                             corners[static_cast<std::size_t>(upper)]));
    }
    return violation;
}

base::Checked<CornerSpace> MakeCornerSpace(const std::array<std::optional<double>, 4>& given,
                                           const std::array<FrequencyRange, 4>& searchRanges,
                                           const Drivers& drivers, FrequencyRange band,
                                           bool protectDrivers) {
    CornerSpace space;
    double scanLow = band.lowHz, scanHigh = band.highHz;
    for (const FrequencyRange& r : searchRanges) {
        scanLow = std::min(scanLow, r.lowHz);
        scanHigh = std::max(scanHigh, r.highHz);
    }
    // With a band of 100 Hz to 10 kHz and ranges of 40 Hz to 16 kHz, the scan runs from 10 Hz to
    // 64 kHz.
    const FrequencyRange scan{scanLow / ScanReach, scanHigh * ScanReach};
    std::array<std::optional<DriverEdges>, OutputCount> edges;
    for (std::size_t s = 0; s < 4; ++s) {
        const auto section = static_cast<calc::SectionKind>(s);
        // A given corner becomes a range of no width and skips both the range check and the driver
        // protection: the caller's figure stands.
        if (given[s]) {
            space.ranges[s] = {*given[s], *given[s]};
            space.fixed[s] = true;
            continue;
        }
        FrequencyRange range = searchRanges[s];
        // Written as a negation so that a NaN bound fails too, as do equal bounds.
        if (!(range.lowHz < range.highHz)) {
            return base::Checked<CornerSpace>::Failure(
                std::string("the search range of ") + Describe(section) + ", " + Hz(range.lowHz) +
                " to " + Hz(range.highHz) + ", holds no frequency");
        }
        const auto way = static_cast<std::size_t>(WayOfSection[s]);
        if (protectDrivers && drivers[way]) {
            // Sections of one way share its driver, so its edges are found once and kept for the
            // next section.
            if (!edges[way]) {
                edges[way] = EdgesOf(drivers[way], band, scan);
            }
            const bool highPass = circuit::IsHighPass(section);
            const std::optional<double> edge = highPass ? edges[way]->lowerHz : edges[way]->upperHz;
            if (edge) {
                // The margin moves the limit into the driver's usable range: were it 1 octave, a
                // lower edge of 1000 Hz would put a high-pass at 2000 Hz or above, and an upper
                // edge of 1000 Hz a low-pass at 500 Hz or below.
                const double limit = highPass ? *edge * std::exp2(ProtectionMarginOctaves)
                                              : *edge / std::exp2(ProtectionMarginOctaves);
                // Recorded even where the search range is already the tighter bound.
                space.protectionLimitsHz[s] = limit;
                if (highPass) {
                    range.lowHz = std::max(range.lowHz, limit);
                } else {
                    range.highHz = std::min(range.highHz, limit);
                }
                // Checked again because protection may have emptied a range that was valid before.
                if (!(range.lowHz < range.highHz)) {
                    return base::Checked<CornerSpace>::Failure(
                        std::string("the driver protection leaves nothing of the search range "
                                    "of ") +
                        Describe(section) + ": its driver asks for a corner " +
                        (highPass ? "above " : "below ") + Hz(limit));
                }
            }
        }
        space.ranges[s] = range;
    }
    for (const auto& [lower, upper] : CornerOrder) {
        const auto l = static_cast<std::size_t>(lower), u = static_cast<std::size_t>(upper);
        // The range check below would also refuse two given corners that cross; testing them first
        // gives a message that names both figures.
        if (space.fixed[l] && space.fixed[u] && !(*given[l] < *given[u])) {
            return base::Checked<CornerSpace>::Failure(
                std::string("the corners given are crossed: ") + Describe(lower) + " (" +
                Hz(*given[l]) + ") must lie below " + Describe(upper) + " (" + Hz(*given[u]) + ")");
        }
        // The corners of the order's pairs share no variable on the same side, so each pair
        // alone decides whether some corners in order exist.
        if (!(space.ranges[l].lowHz < space.ranges[u].highHz)) {
            return base::Checked<CornerSpace>::Failure(
                std::string("no design keeps the order of a three-way: ") + Describe(lower) +
                " cannot lie below " + Describe(upper) + " within their ranges (" +
                Hz(space.ranges[l].lowHz) + " and up, " + Hz(space.ranges[u].highHz) +
                " and down)");
        }
    }
    return space;
}

} // namespace crossover::optimise
