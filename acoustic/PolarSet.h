#pragma once

#include "acoustic/DriverFile.h"
#include "base/Checked.h"

#include <array>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace crossover::acoustic {

// The two orbits a driver is measured on: horizontal (about the vertical axis, positive toward
// +x) and vertical (about the horizontal axis, positive above, negative below).
enum class Plane { Horizontal, Vertical };
inline constexpr std::array<Plane, 2> Planes = {Plane::Horizontal, Plane::Vertical};

constexpr std::string_view NameOf(Plane plane) {
    return plane == Plane::Horizontal ? "horizontal" : "vertical";
}

// One measurement of a polar set: the angle in degrees in (-180, 180] and the response there.
struct PolarMeasurement {
    double angleDeg;
    DriverData data;
    std::string source; // the file, or the table and its column
};

// What the angle of a file name says: its plane (none for an on-axis file that serves both) and
// angle, and where the angle's text stands in the name, so that the name of a missing angle can
// be told.
struct NamedAngle {
    std::optional<Plane> plane;
    double angleDeg;
    std::size_t angleBegin, angleLength;
};

// The rule that reads an angle from a file name: a regular expression (ECMAScript, case ignored)
// whose named groups "plane" (a text starting with h or v) and "angle" (degrees) say which.
// Without a plane only the angle 0 is read, as on axis in both planes.
class PolarNaming {
public:
    // The common namings: "<anything> hor 30.frd" and "<anything> ver -10.frd",
    // "<anything>_H30.txt" and "<anything>_V-10.txt", "30_H.txt" and "-10_V.txt", and a name
    // ending in "0" (as "woofer 0.frd" or "0.txt") as on axis.
    static PolarNaming Defaults();
    // A rule of its own; refused when it does not compile or has no group "angle".
    static base::Checked<PolarNaming> FromPattern(std::string_view pattern);

    std::optional<NamedAngle> Of(std::string_view fileName) const;

private:
    struct Rule {
        std::regex expression;
        std::size_t planeGroup; // 0: none
        std::size_t angleGroup;
    };
    static base::Checked<Rule> Compile(std::string_view pattern);
    std::vector<Rule> rules_;
};

// What to do with an angle the set lacks: refuse the set, or interpolate it from its neighbours.
enum class PolarFill { Refuse, Interpolate };

// The angles the curves need in each plane: every 10 degrees; -180 and 180 are one direction.
inline constexpr double PolarStepDeg = 10;

// A driver's polar set: the measurements of each plane, sorted by angle (each has 0); and the notes
// on how it was read (a plane taken as symmetric, an angle interpolated).
struct PolarSetData {
    std::array<std::vector<PolarMeasurement>, 2> planes;
    std::vector<std::string> notes;

    const std::vector<PolarMeasurement>& Of(Plane plane) const {
        return planes[static_cast<std::size_t>(plane)];
    }
    const PolarMeasurement& OnAxis() const; // the horizontal 0 degrees, which every set has
};

// A measurement system's export of one plane as a table. Lines before the data are a title and
// the names of the curves (tab-separated, quoted or not, empty fields between them: "On-Axis",
// "10°", "-10°" ...); a units line and other lines that do not start with a number are skipped.
// Each data row holds either a frequency/level pair per curve, the frequency repeated in each
// pair, or a frequency followed by one level per curve; numbers may have thousands separators
// ("1,000.49") and lines may end in CRLF. Refused with "line N: why": no names line, a name that
// is not an angle, a row whose numbers fit neither layout, a row whose pairs' frequencies differ,
// frequencies that do not rise.
base::Checked<std::vector<PolarMeasurement>> ReadPolarTableText(std::string_view text,
                                                                std::string_view source);

// The plane that a table file's name gives ("SPL Horizontal.txt"): nothing when it names none.
std::optional<Plane> TablePlaneOf(std::string_view fileName);

// Reads every file of the folder: a file whose name the naming reads holds one angle (in any
// format ReadDriverFile reads), a file whose name holds "horizontal" or "vertical" a table of its
// plane, and other files are passed over. A plane with no negative angles is mirrored as
// symmetric, with a note. Every angle of PolarStepDeg must be there, or with PolarFill::Interpolate
// is left to interpolation between its neighbours with a note; a missing angle is refused naming
// the plane, the angle and the file expected. A set needs its on-axis measurement.
base::Checked<PolarSetData> ReadPolarFolder(const std::filesystem::path& folder,
                                            const PolarNaming& naming, PolarFill fill);

// An angle as file names and messages write it: "-10", "30", "12.5".
std::string AngleText(double degrees);

} // namespace crossover::acoustic
