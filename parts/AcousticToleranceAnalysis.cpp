/*
 * Runs a Monte Carlo over the tolerances of the crossover's parts and reports how far the acoustic
 * figures spread. The public function checks the settings, then chooses the set of figures once
 * for the whole analysis: the on-axis ones, or these and the off-axis ones when a way has a polar
 * set. For each run a varied circuit is built and reduced to a fixed array of numbers, and the
 * nominal circuit goes through the same steps. A slot's place in that array is its only label, so
 * the order here must stay that of AcousticFigure.
 */
#include "parts/AcousticToleranceAnalysis.h"

#include "circuit/CrossoverTransfer.h"
#include "parts/ToleranceAnalysis.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace crossover::parts {
namespace {

using circuit::Output;

// Marks a figure that a circuit does not have, such as a corner that is not found. The filter
// given to SpreadOfRuns drops it by std::isnan, so that it cannot distort the percentiles.
constexpr double None = std::numeric_limits<double>::quiet_NaN();

// What every run shares beside the figures' plan: the ways' factors toward the 70 directions on
// the band's figure grid, when a way has a polar set.
struct OffAxis {
    // Both members stay empty without a polar set. The grid and the factors belong together: the
    // outputs are evaluated on this grid before the factors are applied to them.
    std::vector<double> grid;
    std::optional<acoustic::DirectionalFactors> factors;
};

template <std::size_t N> using Figures = std::array<double, N>;

// N decides at compile time how much is computed, so without polar sets a run does no off-axis
// work. With N equal to AcousticFigureCount, offAxis.factors must hold a value, as it is
// dereferenced without a test.
template <std::size_t N>
Figures<N> Measure(const circuit::CrossoverRational& crossover,
                   const acoustic::AcousticFigurePlan& plan, const AcousticSetting& setting,
                   const OffAxis& offAxis) {
    static_assert(N == OnAxisFigureCount || N == AcousticFigureCount);
    const acoustic::AcousticFigures a = plan.Of(crossover);
    const auto& way = [&](Output o) -> const acoustic::AcousticWayFigures& {
        return a.ways[static_cast<std::size_t>(o)];
    };
    // Not initialised here, so every slot must be written below: the first 8 by the copy, the
    // other 6 by the two loops.
    Figures<N> figures;
    const Figures<OnAxisFigureCount> onAxis{way(Output::High).lowerCornerHz.value_or(None),
                                            way(Output::Mid).lowerCornerHz.value_or(None),
                                            way(Output::Mid).upperCornerHz.value_or(None),
                                            way(Output::Low).lowerCornerHz.value_or(None),
                                            way(Output::Low).upperCornerHz.value_or(None),
                                            a.sum.meanDb,
                                            a.sum.SpanDb(),
                                            a.sum.largestDeviationDb};
    std::copy(onAxis.begin(), onAxis.end(), figures.begin());
    if constexpr (N == AcousticFigureCount) {
        std::vector<circuit::OutputResponse> outputs(offAxis.grid.size());
        crossover.AtEach(offAxis.grid, outputs);
        const acoustic::Spinorama spin =
            acoustic::SpinoramaOf(outputs, *offAxis.factors, setting.polarities, setting.rule);
        const auto of = [&](acoustic::Curve c) {
            return acoustic::BandFiguresOf(offAxis.grid, spin.Of(c), setting.band);
        };
        // Continues after the on-axis figures: the four spans take slots 8 to 11, the two
        // directivity means 12 and 13. A curve added to either loop needs its place in
        // AcousticFigure and a higher AcousticFigureCount.
        std::size_t k = OnAxisFigureCount;
        for (const acoustic::Curve c :
             {acoustic::Curve::ListeningWindow, acoustic::Curve::EarlyReflections,
              acoustic::Curve::SoundPower, acoustic::Curve::PredictedInRoom}) {
            const auto f = of(c);
            figures[k++] = f ? f->SpanDb() : None;
        }
        for (const acoustic::Curve c :
             {acoustic::Curve::SoundPowerDi, acoustic::Curve::EarlyReflectionsDi}) {
            const auto f = of(c);
            figures[k++] = f ? f->meanDb : None;
        }
    }
    return figures;
}

// The crossover as built with its stages after the outputs; without stages, the crossover's
// own rational functions.
circuit::CrossoverRational CircuitOf(const circuit::PartValues& values,
                                     const circuit::StageNetlist& stages,
                                     const circuit::OpAmpModel& model) {
    return stages.Empty() ? circuit::CrossoverRational(values, model)
                          : circuit::CrossoverRational(values, model, stages);
}

template <std::size_t N>
AcousticToleranceResult AnalyseFigures(const circuit::PartValues& values,
                                       const circuit::StageNetlist& stages,
                                       const MonteCarloSettings& options,
                                       const AcousticSetting& setting, const OffAxis& offAxis) {
    const acoustic::AcousticFigurePlan plan(setting.ways, setting.polarities, setting.corners,
                                            setting.band);
    // The runs and the nominal circuit share this path and one plan, so a difference between their
    // figures comes from the part values alone.
    const auto measure = [&](const circuit::PartValues& v, const circuit::StageNetlist& s) {
        return Measure<N>(CircuitOf(v, s, options.model), plan, setting, offAxis);
    };
    // Exact percentiles without keeping every run; a figure that does not exist is NaN.
    const auto spreads = SpreadOfRuns<N>(
        options.runs, options.threads,
        [&](std::size_t run) {
            // Both draws take the same run number, so one run varies the crossover and its stages
            // together. Without stages the empty netlist is passed on as it is.
            return stages.Empty() ? measure(VariedValues(values, options, run), stages)
                                  : measure(VariedValues(values, options, run),
                                            VariedStages(stages, options, run));
        },
        [](double v) { return !std::isnan(v); });
    const Figures<N> nominal = measure(values, stages);
    AcousticToleranceResult result{std::vector<AcousticFigureSpread>(N)};
    for (std::size_t k = 0; k < N; ++k) {
        const RunSpread& spread = spreads[k];
        // The runs that the filter left out are the missing ones: with 10000 runs and 9990
        // counted, 10 lack the figure. The nominal circuit is not among the runs, so a NaN nominal
        // does not add to them.
        result.figures[k] = {nominal[k], spread.percentiles, options.runs - spread.counted};
    }
    return result;
}

} // namespace

base::Checked<AcousticToleranceResult>
AnalyseAcousticTolerances(const circuit::PartValues& values, const circuit::StageNetlist& stages,
                          const MonteCarloSettings& options, const AcousticSetting& setting) {
    if (const auto checked = CheckSettings(options); !checked) {
        return base::Checked<AcousticToleranceResult>::Failure(checked.error());
    }
    OffAxis offAxis;
    // One way with a polar set is enough to ask for all 14 figures.
    if (std::any_of(setting.ways.of.begin(), setting.ways.of.end(),
                    [](const acoustic::AcousticWay& w) { return w.polar != nullptr; })) {
        // The grid comes first because the factors are computed on it. Both are made once, before
        // the runs, which only read them.
        offAxis.grid = acoustic::FigureGrid(setting.band);
        offAxis.factors.emplace(setting.ways, offAxis.grid);
        return AnalyseFigures<AcousticFigureCount>(values, stages, options, setting, offAxis);
    }
    return AnalyseFigures<OnAxisFigureCount>(values, stages, options, setting, offAxis);
}

} // namespace crossover::parts
