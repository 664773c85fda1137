#pragma once

#include "acoustic/AcousticSum.h"
#include "acoustic/Spinorama.h"
#include "base/Checked.h"
#include "circuit/OutputStages.h"
#include "circuit/PartValues.h"
#include "parts/MonteCarloSettings.h"
#include "parts/RunSpread.h"

#include <cstddef>
#include <vector>

namespace crossover::parts {

// The acoustic figures that the spread is reported for, in this order: those of the ways and
// the sum always, and with polar sets those of the curves off axis after them.
enum class AcousticFigure {
    HighLowerCornerHz, // each way's -3 dB points below its pass band's mean level
    MidLowerCornerHz,
    MidUpperCornerHz,
    LowLowerCornerHz,
    LowUpperCornerHz,
    SumMeanDb, // the sum's level over the band: its mean, span and largest deviation
    SumSpanDb,
    SumLargestDeviationDb,
    ListeningWindowSpanDb, // the curves' spans over the band
    EarlyReflectionsSpanDb,
    SoundPowerSpanDb,
    PredictedInRoomSpanDb,
    SoundPowerDiMeanDb, // the directivity indices' means over the band
    EarlyReflectionsDiMeanDb,
};
inline constexpr std::size_t OnAxisFigureCount = 8;
inline constexpr std::size_t AcousticFigureCount = 14;

// What every run is measured against: the drivers, how each way is wired, the corners that the
// figures' pass bands follow, the band, and the rule of the early reflections (with polar sets).
struct AcousticSetting {
    const acoustic::AcousticWays& ways;
    circuit::Polarities polarities;
    circuit::SectionFrequencies corners;
    acoustic::Band band;
    acoustic::EarlyReflectionsRule rule = acoustic::EarlyReflectionsRule::Pooled;
};

struct AcousticFigureSpread {
    double nominal; // with every part at its value; NaN when it does not exist
    Percentiles percentiles;
    std::size_t missing; // runs in which the figure does not exist
};

struct AcousticToleranceResult {
    // In the order of AcousticFigure: OnAxisFigureCount of them, or all with a polar set.
    std::vector<AcousticFigureSpread> figures;

    bool OffAxis() const { return figures.size() == AcousticFigureCount; }
};

// Monte Carlo over the parts' tolerances, as AnalyseTolerances draws them (the crossover's parts
// by VariedValues, the stages' by VariedStages on their own stream), with the acoustic figures
// of each run: those the acoustic response gives for the outputs after the stages. The reason
// instead for settings that cannot be run.
base::Checked<AcousticToleranceResult>
AnalyseAcousticTolerances(const circuit::PartValues& values, const circuit::StageNetlist& stages,
                          const MonteCarloSettings& options, const AcousticSetting& setting);

} // namespace crossover::parts
