#pragma once

#include "base/Checked.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace crossover::acoustic {

// A driver's response as a measurement program writes it: one point per line, frequency in Hz,
// level in dB SPL and, when the file has it, phase in degrees. The frequencies rise strictly.
struct DriverData {
    std::vector<double> frequencies;
    std::vector<double> levelsDb;
    std::vector<double> phasesDeg; // empty when the file has no phase column

    bool HasPhase() const { return !phasesDeg.empty(); }
};

// The bounds of a driver file's figures, far beyond any measurement's: within them every
// response derived from the file (its minimum phase, its level and phase between and beyond the
// points, the octaves of its tails) is finite.
inline constexpr double LowestDriverHz = 1e-300;
inline constexpr double HighestDriverHz = 1e300;
inline constexpr double MostDriverLevelDb = 1000;
inline constexpr double MostDriverPhaseDeg = 1e7;

// Reads the text of an FRD file or of a text export with header lines. A line that does not
// start with a number (after blanks) is a header or comment and is skipped; fields are separated
// by blanks, commas or semicolons, and on a line whose separator is a semicolon a comma inside a
// number is its decimal separator. A UTF-8 byte-order mark and CRLF line ends are accepted. The
// phase column is optional, but a file has it on every data line or on none. Refused, with
// "line N: why": no data line, a data line with fewer than 2 columns, a number that is not finite,
// a frequency not above 0, one that does not rise above the line before or too little to tell
// apart in its logarithm, or a frequency, level or phase beyond the bounds above.
base::Checked<DriverData> ReadDriverText(std::string_view text);

// A regular file's whole text, within the bound of a driver file; a failure names the file:
// "FILE: why".
base::Checked<std::string> ReadTextFile(const std::filesystem::path& path);

// The file read whole and read as above; a failure names the file: "FILE:N: why", or
// "FILE: why" when it cannot be read at all.
base::Checked<DriverData> ReadDriverFile(const std::filesystem::path& path);

} // namespace crossover::acoustic
