#pragma once

#include "base/Checked.h"
#include "circuit/AcSweep.h"
#include "circuit/OpAmpTypes.h"
#include "circuit/OutputStages.h"
#include "noise/NoiseAnalysis.h"

#include <optional>
#include <string>
#include <vector>

namespace crossover::noise {

// The largest gain from the source to one node over the band, and where it lies.
struct NodeGain {
    circuit::Node node;
    std::optional<circuit::PartIndex> opAmp; // when the node is an op-amp's output
    double largestGainDb;
    double atHz;
    double largestCurrentPerVolt = 0; // an op-amp's output current per volt at the input, A/V
};

struct ClipLevel {
    circuit::PartIndex opAmp;
    double inputDbu; // the sine input, in dBu rms, at which the op-amp's output reaches its limit
    bool byCurrent;  // the limit is its output current, not its swing
};

struct SlewLimit {
    circuit::PartIndex opAmp;
    double frequencyHz; // above it, the op-amp cannot slew a sine of its peak at the clip level
};

struct Headroom {
    std::vector<NodeGain> nodes; // every op-amp output and every node that a part joins
    ClipLevel firstClip;         // the stage that clips at the lowest input level
    SlewLimit slew;              // the lowest slew-limited frequency, at the clip level
    std::vector<std::string> warnings;
};

// The peaking that earns a warning: a stage more than this above the input.
inline constexpr double PeakingWarningDb = 3.0;

struct HeadroomConditions {
    double railVolts = 15;                 // symmetric supplies of +-railVolts
    circuit::AcSweep sweep{100, 20, 20e3}; // the frequencies at which the gains are found
};

// The rails must exceed the type's swing, or nothing is left to swing in.
base::Checked<Headroom> HeadroomOf(const NoiseAnalysis& analysis, const circuit::OpAmpFigures& type,
                                   const HeadroomConditions& conditions);

// With stages after the outputs: every op-amp of the netlist and of the stages, found from the
// nodal analysis of the whole circuit, so that a stage's gain and the load it puts on the op-amp
// that drives it both count.
struct StagedOpAmp {
    std::string designator;
    std::string node; // its output's name
    double largestGainDb;
    double atHz;
    double largestCurrentPerVolt;
};

struct StagedHeadroom {
    std::vector<StagedOpAmp> opAmps; // the netlist's in its order, then the stages'
    std::string firstClip;           // the designator of the op-amp that clips first
    double firstClipInputDbu;
    bool firstClipByCurrent;
    std::string slewLimited; // the op-amp slew-limited first at that level
    double slewLimitHz;
    std::vector<std::string> warnings; // the stages' outputs that peak
};

base::Checked<StagedHeadroom> StagedHeadroomOf(const circuit::PartValues& values,
                                               circuit::OpAmpModel model,
                                               const circuit::StageNetlist& stages,
                                               const circuit::OpAmpFigures& type,
                                               const HeadroomConditions& conditions);

} // namespace crossover::noise
