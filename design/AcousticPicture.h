#pragma once

#include "acoustic/AcousticSum.h"
#include "acoustic/Spinorama.h"
#include "circuit/OpAmpModel.h"
#include "circuit/OutputStages.h"
#include "circuit/PartValues.h"
#include "plot/DirectivityPicture.h"
#include "plot/PlotData.h"

#include <string>
#include <vector>

namespace crossover::design {

struct AcousticPictureRequest {
    circuit::SectionFrequencies corners;
    circuit::PartValues values;
    circuit::OpAmpModel model;
    circuit::Polarities polarities;
    acoustic::AcousticWays ways;
    acoustic::Band band;
    std::string designTitle; // the corners, op-amps and parts, as the electrical picture's title
    std::vector<double> frequencies;   // of every curve
    circuit::StageNetlist stages = {}; // after the outputs
};

// The picture of the loudspeaker as it sounds: each way's acoustic curve and their sum, each
// way's acoustic -3 dB points marked, the drivers' own responses thin and dimmed beneath, and the
// electrical sum dashed, raised by the acoustic sum's mean level over the band so that the two
// lie on top of each other where the drivers are flat. The title says it is acoustic and names
// the driver files.
plot::PlotData AcousticPicture(const AcousticPictureRequest& request);

// The curves off axis as their picture draws them: on axis, listening window, early
// reflections, sound power and predicted in-room, then both directivity indices, each in its
// colour, the ranges fitted to the levels.
plot::SpinoramaPicture SpinoramaPictureOf(const acoustic::Spinorama& spin, std::string title,
                                          plot::Range frequencyHz);

} // namespace crossover::design
