#pragma once

#include "base/Checked.h"
#include "plot/PlotData.h"
#include "plot/PlotFile.h"

#include <QRgb>
#include <string>
#include <vector>

namespace crossover::plot {

// One curve of a spinorama: its legend text, colour, whether it is drawn dashed against the
// index axis, and its level in dB at each of the picture's frequencies.
struct SpinoramaCurve {
    std::string name;
    QRgb colour;
    bool index; // a directivity index, against the right-hand axis
    std::vector<double> levelsDb;
};

// The curves off axis as their peers draw them: the levels against the left axis, the
// directivity indices dashed against the right one, both axes at the same dB per pixel and the
// indices' 0 dB near the bottom.
struct SpinoramaPicture {
    std::string title;
    std::vector<double> frequencies; // rising
    std::vector<SpinoramaCurve> curves;
    Range frequencyHz{20, 20000};
    Range levelDb{40, 95};
    Range indexDb{-5, 50};
};

// The level against angle and frequency as a colour map: levels[angle][point] in dB relative to
// the reference axis, with its colour scale beside it.
struct PolarMapPicture {
    std::string title;
    std::string angleAxis;           // "horizontal angle (°)"
    std::vector<double> frequencies; // rising
    std::vector<double> anglesDeg;   // rising
    std::vector<std::vector<double>> levelsDb;
    Range frequencyHz{20, 20000};
    Range colourDb{-30, 3};
};

// The level range of the curves' levels (not the indices): the top in steps of 5 dB above the
// highest, 55 dB deep; the indices' axis from -5 dB at the same scale.
void FitRanges(SpinoramaPicture& picture);

// The picture's colour at a level, on a scale from dark (range.low and below) to bright
// (range.high and above) that stays readable in grey.
QRgb MapColour(double levelDb, Range range);

// Writes the picture to path (.png or .svg) whole or not at all, as WritePlot does.
base::Checked<void> WriteSpinorama(const std::string& path, const SpinoramaPicture& picture,
                                   PlotSize size);
base::Checked<void> WritePolarMap(const std::string& path, const PolarMapPicture& picture,
                                  PlotSize size);

} // namespace crossover::plot
