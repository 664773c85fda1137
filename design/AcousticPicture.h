#pragma once

#include "acoustic/AcousticSum.h"
#include "circuit/OpAmpModel.h"
#include "circuit/OutputStages.h"
#include "circuit/PartValues.h"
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

} // namespace crossover::design
