#pragma once

#include <cctype>
#include <cerrno>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace crossover::test_support {

// One plot of an ASCII raw file as ngspice writes it: its variables by name (lower case) and
// each point's values, real or complex. A file holds one plot for each analysis, in an order of
// the simulator's own, so plots are found by name.
struct RawPlot {
    std::string name;
    std::map<std::string, std::size_t> column;
    std::vector<std::vector<std::complex<double>>> points;

    std::complex<double> At(std::size_t point, const std::string& variable) const {
        return points.at(point).at(column.at(variable));
    }
};

inline std::string LowerCase(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// A number of a raw file or a table, read whole; the reason, naming what was read and where,
// instead. A subnormal number (strtod's underflow) is a value, where std::stod would throw a
// bare "stod" for it as for an empty or cut-off cell.
inline double ReadNumber(const std::string& text, const std::string& where) {
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    const bool whole = !text.empty() && end == text.c_str() + text.size();
    if (!whole || (errno == ERANGE && std::abs(value) == HUGE_VAL)) {
        throw std::runtime_error(where + ": \"" + text + "\" is not a number");
    }
    return value;
}

inline std::complex<double> ReadRawValue(const std::string& text, const std::string& where) {
    const auto comma = text.find(',');
    if (comma == std::string::npos) {
        return ReadNumber(text, where);
    }
    return {ReadNumber(text.substr(0, comma), where), ReadNumber(text.substr(comma + 1), where)};
}

// Every plot of the file; the reason instead, naming the file, the plot, the point and the
// variable, when the file cannot be read, ends before the points its header promises, or holds
// anything but a number where a value stands.
inline std::vector<RawPlot> ReadRawPlots(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in) {
        throw std::runtime_error(path.string() + ": cannot be read");
    }
    const auto count = [&](const std::string& line) {
        const std::string text = line.substr(line.find(':') + 1);
        const double value = ReadNumber(text.substr(0, text.find_last_not_of(" \t\r") + 1),
                                        path.string() + ": \"" + line + "\"");
        if (!(value >= 0 && value < 1e9) || value != std::floor(value)) {
            throw std::runtime_error(path.string() + ": \"" + line + "\" is not a count");
        }
        return static_cast<std::size_t>(value);
    };
    std::vector<RawPlot> plots;
    std::string line;
    std::size_t variables = 0, points = 0;
    while (std::getline(in, line)) {
        if (line.starts_with("Plotname:")) {
            plots.emplace_back();
            plots.back().name = line.substr(line.find(':') + 2);
        } else if (line.starts_with("No. Variables:")) {
            variables = count(line);
        } else if (line.starts_with("No. Points:")) {
            points = count(line);
        } else if (line.starts_with("Variables:") && !plots.empty()) {
            for (std::size_t i = 0; i < variables && std::getline(in, line); ++i) {
                std::istringstream fields(line);
                std::size_t index = 0;
                std::string name;
                fields >> index >> name;
                plots.back().column[LowerCase(name)] = index;
            }
        } else if (line.starts_with("Values:") && !plots.empty()) {
            const std::string plot = path.string() + ", plot \"" + plots.back().name + "\"";
            for (std::size_t p = 0; p < points; ++p) {
                const std::string at =
                    plot + ", point " + std::to_string(p) + " of " + std::to_string(points);
                std::string token;
                if (!(in >> token)) {
                    throw std::runtime_error(at + ": the file ends before it");
                }
                if (ReadNumber(token, at + ", its index") != static_cast<double>(p)) {
                    throw std::runtime_error(at + ": its index reads \"" + token + "\"");
                }
                std::vector<std::complex<double>> values(variables);
                for (std::size_t i = 0; i < variables; ++i) {
                    const std::string of = at + ", variable " + std::to_string(i);
                    if (!(in >> token)) {
                        throw std::runtime_error(of + ": the file ends before it");
                    }
                    values[i] = ReadRawValue(token, of);
                }
                plots.back().points.push_back(values);
            }
            std::getline(in, line); // the rest of the last value's line
        }
    }
    return plots;
}

inline const RawPlot* FindPlot(const std::vector<RawPlot>& plots, const std::string& name) {
    for (const RawPlot& plot : plots) {
        if (plot.name == name) {
            return &plot;
        }
    }
    return nullptr;
}

} // namespace crossover::test_support
