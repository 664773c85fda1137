/*
 * Computes figures over a band for each off-axis curve, in two passes. The first walks the figure
 * grid in batches, taking the circuit's electrical response and the ways' directional factors to a
 * spinorama and appending its curves to one level list per curve. The second reduces each full
 * list to its figures, which needs the levels in the same order as the grid.
 */
#include "evaluation/CurveFigures.h"

#include <algorithm>
#include <vector>

namespace crossover::evaluation {
namespace {

// Points computed together: each takes the directions' factors of three ways.
constexpr std::size_t Batch = 128;

} // namespace

CurveFigures CurveFiguresOf(const circuit::CrossoverRational& circuit,
                            const acoustic::AcousticWays& ways,
                            const circuit::Polarities& polarities,
                            acoustic::EarlyReflectionsRule rule, const acoustic::Band& band) {
    const std::vector<double> grid = acoustic::FigureGrid(band);
    std::array<std::vector<double>, acoustic::CurveCount> levels;
    std::vector<circuit::OutputResponse> electrical;
    // A grid of 300 points runs as batches of 128, 128 and 44; an empty grid runs none.
    for (std::size_t first = 0; first < grid.size(); first += Batch) {
        const std::size_t n = std::min(Batch, grid.size() - first);
        const std::span<const double> frequencies(grid.data() + first, n);
        // The last batch can be shorter, so the buffer is cut to match its frequencies.
        electrical.resize(n);
        circuit.AtEach(frequencies, electrical);
        const acoustic::DirectionalFactors factors(ways, frequencies);
        const acoustic::Spinorama spin =
            acoustic::SpinoramaOf(electrical, factors, polarities, rule);
        for (const acoustic::Curve c : acoustic::Curves) {
            const std::vector<double>& curve = spin.Of(c);
            auto& into = levels[static_cast<std::size_t>(c)];
            into.insert(into.end(), curve.begin(), curve.end());
        }
    }
    CurveFigures figures;
    for (std::size_t c = 0; c < acoustic::CurveCount; ++c) {
        figures[c] = acoustic::BandFiguresOf(grid, levels[c], band);
    }
    return figures;
}

} // namespace crossover::evaluation
