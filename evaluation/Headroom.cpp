/*
 * Finds where the chosen circuit first clips and first slew-limits, with a table of nodes and the
 * op-amps that drive them. The parts are chosen first, then the crossover alone is analysed and
 * fills the whole result. Only when the design has stages after the outputs does a second analysis
 * run, which updates or adds rows by designator and overwrites the clip and slew figures. The
 * first step that fails ends the work with its own reason.
 */
#include "evaluation/Headroom.h"

#include "evaluation/Stages.h"

#include <algorithm>

namespace crossover::evaluation {

base::Checked<HeadroomResult> AnalyseHeadroom(const DesignInputs& design,
                                              const noise::HeadroomConditions& conditions) {
    using Result = base::Checked<HeadroomResult>;
    base::Checked<ChosenValues> chosen =
        ChooseValues(design.corners, design.precision, design.Fit());
    if (!chosen) {
        return Result::Failure(chosen.error());
    }
    // The second member is the source resistance, here 0 ohms, so the input is taken as driven by
    // an ideal source.
    const noise::NoiseAnalysis analysis(chosen->values, design.model,
                                        {circuit::NoiseOf(design.opAmpType), 0.0});
    base::Checked<noise::Headroom> found =
        noise::HeadroomOf(analysis, design.opAmpType, conditions);
    if (!found) {
        return Result::Failure(found.error());
    }
    base::Checked<BuiltStages> stages = BuildStages(design);
    if (!stages) {
        return Result::Failure(stages.error());
    }
    HeadroomResult result{*chosen, conditions, *found, {}, {}, {}, {}, {}, {}, {}};
    const noise::Headroom& headroom = result.headroom;
    // A node without an op-amp gets an empty driver and no current figure; the empty name also
    // keeps it from matching a named op-amp in the search below.
    for (const noise::NodeGain& gain : headroom.nodes) {
        result.rows.push_back(
            {std::string(circuit::NameOf(gain.node)),
             gain.opAmp ? circuit::DesignatorOf(*gain.opAmp) : std::string(), gain.largestGainDb,
             gain.atHz, gain.opAmp ? std::optional(gain.largestCurrentPerVolt) : std::nullopt});
    }
    result.firstClip = circuit::DesignatorOf(headroom.firstClip.opAmp);
    result.clip = headroom.firstClip;
    result.slewLimited = circuit::DesignatorOf(headroom.slew.opAmp);
    result.slewLimitHz = headroom.slew.frequencyHz;
    result.peaks = headroom.warnings;
    result.warnings.parts = chosen->warnings;
    result.warnings.parts.insert(result.warnings.parts.end(), stages->warnings.begin(),
                                 stages->warnings.end());
    if (!stages->netlist.Empty()) {
        // The stages' op-amps join the table, and every op-amp's current is the whole circuit's,
        // the stages' load on the op-amps that drive them included.
        const base::Checked<noise::StagedHeadroom> staged = noise::StagedHeadroomOf(
            chosen->values, design.model, stages->netlist, design.opAmpType, conditions);
        if (!staged) {
            return Result::Failure(staged.error());
        }
        for (const noise::StagedOpAmp& amp : staged->opAmps) {
            const auto same =
                std::find_if(result.rows.begin(), result.rows.end(),
                             [&](const HeadroomRow& row) { return row.driver == amp.designator; });
            if (same != result.rows.end()) {
                // The row keeps its gain and frequency from the first analysis; only the current
                // is replaced, since that is what a stage's load changes here.
                same->largestCurrentPerVolt = amp.largestCurrentPerVolt;
            } else {
                result.rows.push_back({amp.node, amp.designator, amp.largestGainDb, amp.atHz,
                                       amp.largestCurrentPerVolt});
            }
        }
        result.firstClip = staged->firstClip;
        result.clip.inputDbu = staged->firstClipInputDbu;
        result.clip.byCurrent = staged->firstClipByCurrent;
        result.slewLimited = staged->slewLimited;
        result.slewLimitHz = staged->slewLimitHz;
        // Appended, so the peaks found in the crossover alone stay first.
        result.peaks.insert(result.peaks.end(), staged->warnings.begin(), staged->warnings.end());
    }
    return result;
}

} // namespace crossover::evaluation
