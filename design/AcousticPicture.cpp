/*
 * Builds the plot data of the loudspeaker's acoustic response from one batch solution of the
 * circuit and the drivers' factors at the same frequencies. Curves for the ways are added first,
 * then the sum, whose dashed companion is shifted by a mean taken from the separately computed
 * figures. Those figures also place the corner markers. The level range comes last, since it is
 * read off the finished curves.
 */
#include "design/AcousticPicture.h"

#include "circuit/CrossoverTransfer.h"
#include "circuit/DesignFigures.h"
#include "design/TextTable.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace crossover::design {
namespace {

using circuit::Output;

constexpr double HalfPowerDb = 3.0102999566398120; // 10 log10(2)

// The picture's traces follow circuit::Output's order, then the sum.
plot::Output PictureOutput(Output output) {
    // The cast carries the number over unchanged, so a new order in either enum would put curves
    // under the wrong names.
    return static_cast<plot::Output>(static_cast<std::size_t>(output));
}

plot::ResponsePoint PointOf(double frequency, circuit::Complex value) {
    const double degrees = std::arg(value) * 180 / std::numbers::pi;
    // std::arg can return -pi for a negative real value with a negative zero imaginary part;
    // turning -180 into 180 keeps one name for that phase.
    return {frequency, circuit::LevelDb(value), degrees <= -180 ? degrees + 360 : degrees};
}

std::string FileName(const std::string& path) {
    // Only the last component is kept: "drivers/mid.frd" gives "mid.frd", and a path without a
    // slash is returned whole.
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The level panel 66 dB high like the electrical picture's, its top in steps of 6 dB above the
// highest level of any curve.
plot::Range LevelRange(const plot::PlotData& picture) {
    constexpr double Step = 6;
    constexpr double Headroom = 0.5;
    constexpr double Height = 66;
    double highest = -std::numeric_limits<double>::infinity();
    for (const plot::Curve& curve : picture.curves) {
        for (const auto* points : {&curve.points, &curve.ideal, &curve.driver}) {
            for (const plot::ResponsePoint& p : *points) {
                // An infinite level would otherwise set the top of the panel.
                if (std::isfinite(p.levelDb)) {
                    highest = std::max(highest, p.levelDb);
                }
            }
        }
    }
    // A highest level of 87.2 gives 87.7 / 6, rounded up to 15, so the panel runs from 24 to 90.
    // At 89.8 the headroom passes 90 and the top moves to 96. With no finite level it runs from
    // -60 to 6.
    const double top = std::isfinite(highest) ? std::ceil((highest + Headroom) / Step) * Step : 6;
    return {top - Height, top};
}

} // namespace

plot::PlotData AcousticPicture(const AcousticPictureRequest& r) {
    const circuit::CrossoverRational circuit(r.values, r.model, r.stages);
    std::vector<circuit::OutputResponse> electrical(r.frequencies.size());
    circuit.AtEach(r.frequencies, electrical);
    const acoustic::AcousticFactors factors(r.ways, r.frequencies);
    std::vector<acoustic::AcousticPoint> points(r.frequencies.size());
    acoustic::CombineEach(electrical, factors, r.polarities, points);
    const auto evaluate = [&circuit](double f) { return circuit.At(f); };
    const acoustic::AcousticFigures figures =
        acoustic::AcousticFiguresOf(evaluate, r.ways, r.polarities, r.corners, r.band);

    plot::PlotData picture;
    std::string files;
    for (const Output output : circuit::Outputs) {
        const acoustic::AcousticWay& way = r.ways[output];
        if (way.driver) {
            files += (files.empty() ? "" : ", ") + FileName(way.driverName);
        }
    }
    // The default op-amps left out of the title: the file names make it long enough.
    std::string design = r.designTitle;
    const std::string usualModel =
        "; op-amps " + std::string(circuit::NameOf(circuit::OpAmpModel::SinglePole));
    // The text must match the title's wording exactly, separator included; when it is not found
    // the title stays as it is.
    if (const std::size_t at = design.find(usualModel); at != std::string::npos) {
        design.erase(at, usualModel.size());
    }
    picture.title = "Acoustic: " + files + "; " + design;
    for (const Output output : circuit::Outputs) {
        plot::Curve curve{PictureOutput(output), {}, {}, {}};
        const acoustic::AcousticWay& way = r.ways[output];
        for (std::size_t i = 0; i < r.frequencies.size(); ++i) {
            curve.points.push_back(PointOf(r.frequencies[i], points[i].ways[output]));
            if (way.driver) {
                // This is the driver by itself, without the circuit's output; a way without a
                // driver keeps an empty list.
                curve.driver.push_back(PointOf(r.frequencies[i], way.driver->At(r.frequencies[i])));
            }
        }
        picture.curves.push_back(std::move(curve));
    }
    plot::Curve sum{plot::Output::Sum, {}, {}, {}};
    // Raised to the acoustic sum's mean, when it has one.
    const double raise = std::isfinite(figures.sum.meanDb) ? figures.sum.meanDb : 0;
    for (std::size_t i = 0; i < r.frequencies.size(); ++i) {
        sum.points.push_back(PointOf(r.frequencies[i], points[i].sum));
        plot::ResponsePoint e =
            PointOf(r.frequencies[i], circuit::SumOf(electrical[i], r.polarities));
        e.levelDb += raise;
        sum.ideal.push_back(e);
    }
    picture.curves.push_back(std::move(sum));
    // The sign is written apart from the magnitude, so a raise of -2.5 reads as minus 2.5 dB. A
    // raise of zero, which also stands for a mean that is not finite, leaves the number out.
    picture.idealLabel = raise == 0
                             ? std::string("electrical sum")
                             : "electrical sum " + std::string(raise < 0 ? "\u2212 " : "+ ") +
                                   Fixed(std::abs(raise), 1) + " dB";
    for (const acoustic::AcousticWayFigures& w : figures.ways) {
        for (const auto& corner : {w.lowerCornerHz, w.upperCornerHz}) {
            if (corner) {
                // The marker sits at the level that defines the corner, not at a point of the
                // curve: a mean of 88 dB puts it at about 84.99 dB.
                picture.markers.push_back(
                    {PictureOutput(w.output), *corner, w.passBandMeanDb - HalfPowerDb});
            }
        }
    }
    picture.levelDb = LevelRange(picture);
    return picture;
}

} // namespace crossover::design
