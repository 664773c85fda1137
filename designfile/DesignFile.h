#pragma once

#include "base/Checked.h"
#include "circuit/OutputResponse.h"

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace crossover::designfile {

// What stands on one of the crossover's outputs. Every quantity is kept as it was typed, so
// that the companion's own option readers read it ("1.5 ms", "-2", "120mm"); empty when not
// given.
struct WayDesign {
    std::string driver; // the driver's response file, as the file names it (relative to it)
    std::string phase;  // measured or minimum
    std::string delay;
    std::string offset;
    std::string level;
    bool reversed = false;
    // The stages after the way's output, in its order, each as its option takes it after the
    // way: "shelf=115:-6", "notch=1.8k:-6:2", "allpass=100us", "gain=-3" or "invert".
    std::vector<std::string> stages{};
    // The driver's polar set, a folder, as the file names it (relative to it), and its acoustic
    // centre, X,Y,Z in mm; initialised, so that a way written out field by field without them
    // leaves them empty.
    std::string polar{};
    std::string position{};

    bool operator==(const WayDesign&) const = default;
};

// A whole design: what the window shows and what the commands take as options. Corners in the
// order of SectionKind, ways in the order of circuit::Outputs.
struct Design {
    std::array<std::string, 4> corners;
    std::string capacitors; // a series, e.g. E12; empty for the commands' default
    std::string resistors;
    std::string opAmp;     // a model's name; empty for the default
    std::string opAmpType; // a type whose figures the model takes (LF356); empty for the default
    std::array<WayDesign, circuit::OutputCount> ways;
    std::string band;       // LOW-HIGH, e.g. 200-20k
    std::string distance;   // the listener's, in metres
    std::string polarNames; // the rule that gives the polar sets' angles from their file names
    std::string polarFill;  // refuse or interpolate

    bool operator==(const Design&) const = default;
};

// The keys of the corners in a design file, in the order of SectionKind.
inline constexpr std::array<std::string_view, 4> CornerKeys{"high", "mid-high", "mid-low", "low"};

// The kinds of a way's stages, each the name of its option after two dashes; invert alone takes
// no value. A way holds at most MaxStagesPerWay.
inline constexpr std::array<std::string_view, 5> StageKinds{"shelf", "notch", "allpass", "gain",
                                                            "invert"};
inline constexpr std::size_t MaxStagesPerWay = 64;

// The version written into every file; a file of a later version is refused.
inline constexpr int FormatVersion = 1;

// The design in a file's text, or one line naming file and the fault.
base::Checked<Design> ParseDesign(std::string_view text, const std::string& file);
// The design as a file's text: JSON, two spaces of indent, a final newline.
std::string DesignText(const Design& design);

// The design in the file at path, or one line naming path and the fault.
base::Checked<Design> ReadDesignFile(const std::filesystem::path& path);

// A driver's path (or a polar set's folder) as the design file at designPath names it: relative
// to the file's folder.
std::string RelativeToDesign(const std::filesystem::path& driver,
                             const std::filesystem::path& designPath);
// A driver named by the design file at designPath, as a path that opens from where designPath
// does: absolute when either is.
std::filesystem::path ResolvedFromDesign(const std::string& driver,
                                         const std::filesystem::path& designPath);

} // namespace crossover::designfile
