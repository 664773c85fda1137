#pragma once

#include <cctype>
#include <complex>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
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

inline std::complex<double> ReadRawValue(const std::string& text) {
    const auto comma = text.find(',');
    if (comma == std::string::npos) {
        return std::stod(text);
    }
    return {std::stod(text.substr(0, comma)), std::stod(text.substr(comma + 1))};
}

inline std::vector<RawPlot> ReadRawPlots(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<RawPlot> plots;
    std::string line;
    std::size_t variables = 0, count = 0;
    while (std::getline(in, line)) {
        if (line.starts_with("Plotname:")) {
            plots.emplace_back();
            plots.back().name = line.substr(line.find(':') + 2);
        } else if (line.starts_with("No. Variables:")) {
            variables = std::stoul(line.substr(line.find(':') + 1));
        } else if (line.starts_with("No. Points:")) {
            count = std::stoul(line.substr(line.find(':') + 1));
        } else if (line.starts_with("Variables:") && !plots.empty()) {
            for (std::size_t i = 0; i < variables && std::getline(in, line); ++i) {
                std::istringstream fields(line);
                std::size_t index = 0;
                std::string name;
                fields >> index >> name;
                plots.back().column[LowerCase(name)] = index;
            }
        } else if (line.starts_with("Values:") && !plots.empty()) {
            for (std::size_t p = 0; p < count; ++p) {
                std::string token;
                in >> token; // the point's index
                std::vector<std::complex<double>> values(variables);
                for (std::size_t i = 0; i < variables; ++i) {
                    in >> token;
                    values[i] = ReadRawValue(token);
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
