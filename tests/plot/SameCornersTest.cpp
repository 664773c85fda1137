// One -3 dB point per output edge, whichever command reports it: response, response with the
// standard parts, parts, tolerance's nominal figures and the plot's marks give the same corner
// frequencies for the same design (the plot to the three digits of its labels), including
// none where an output has no pass band. The points themselves are checked against ngspice in
// tests/design/NgspiceAgreementTest.cpp and against closed forms in the circuit's tests.

#include "design/PlotCommand.h"
#include "design/RunDesign.h"
#include "plot/AxisTicks.h"
#include "tests/support/CaseName.h"
#include "tests/support/ScratchFolder.h"

#include <QFile>
#include <QXmlStreamReader>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace crossover::test_support {
namespace {

struct Outcome {
    int status;
    std::string out, err;
};

Outcome RunProgram(const std::vector<std::string>& arguments) {
    std::vector<const char*> argv{"virir-design"};
    for (const std::string& a : arguments) {
        argv.push_back(a.c_str());
    }
    std::ostringstream out, err;
    const design::AddCommand plot[] = {design::AddPlotCommand};
    const int status =
        design::RunDesign(static_cast<int>(argv.size()), argv.data(), {out, err}, plot);
    return {status, out.str(), err.str()};
}

// The four edges in the order of tolerance's figures: high, mid lower, mid upper, low.
using Edges = std::array<std::optional<double>, 4>;

std::optional<double> Number(const nlohmann::json& value) {
    return value.is_null() ? std::nullopt : std::optional(value.get<double>());
}

Edges EdgesOfFigures(const nlohmann::json& figures) {
    const nlohmann::json& o = figures.at("outputs");
    return {Number(o.at(0).at("lower_3db_hz")), Number(o.at(1).at("lower_3db_hz")),
            Number(o.at(1).at("upper_3db_hz")), Number(o.at(2).at("upper_3db_hz"))};
}

Edges EdgesOfTolerance(const nlohmann::json& crossover) {
    const nlohmann::json& f = crossover.at("figures");
    return {
        Number(f.at("high_3db_hz").at("nominal")), Number(f.at("mid_lower_3db_hz").at("nominal")),
        Number(f.at("mid_upper_3db_hz").at("nominal")), Number(f.at("low_3db_hz").at("nominal"))};
}

void ExpectSameEdges(const Edges& expected, const Edges& found, const char* what) {
    for (std::size_t e = 0; e < expected.size(); ++e) {
        SCOPED_TRACE(std::string(what) + ", edge " + std::to_string(e));
        ASSERT_EQ(expected[e].has_value(), found[e].has_value());
        if (expected[e]) {
            // The same function on the same evaluator; only the last bracket may differ.
            EXPECT_NEAR(*found[e] / *expected[e], 1.0, 1e-8);
        }
    }
}

struct DesignCase {
    const char* name;
    std::vector<std::string> corners;
    int missingEdges; // edges with no -3 dB point
    bool warned;
};

const DesignCase DesignCases[] = {
    {"Ordinary300HzAnd3kHz",
     {"--high", "3k", "--mid-high", "300", "--mid-low", "3k", "--low", "300"},
     0,
     false},
    {"Extremes20HzAnd20kHz",
     {"--high", "20k", "--mid-high", "20", "--mid-low", "20k", "--low", "20"},
     0,
     false},
    // The mid-range's high-pass above its low-pass: no band passes, and no -3 dB point exists.
    {"CrossedMidCorners",
     {"--high", "3.1k", "--mid-high", "3.1k", "--mid-low", "350", "--low", "350"},
     2,
     true},
};

class SameCorners : public testing::TestWithParam<DesignCase> {};

TEST_P(SameCorners, InEveryCommand) {
    const DesignCase& c = GetParam();
    // fitted: the command also analyses the crossover fitted from the standard series, whose parts
    // may warn of faults of their own (a feed loaded by a low-impedance high-pass).
    const auto run = [&](std::vector<std::string> head, bool fitted = false) {
        head.insert(head.end(), c.corners.begin(), c.corners.end());
        const Outcome outcome = RunProgram(head);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        // A design that makes no sense is still computed, with a warning a line.
        std::istringstream lines(outcome.err);
        int warnings = 0;
        for (std::string line; std::getline(lines, line); ++warnings) {
            EXPECT_TRUE(line.starts_with("virir-design: warning: ")) << line;
        }
        if (!fitted || c.warned) {
            EXPECT_EQ(warnings > 0, c.warned) << outcome.err;
        }
        return outcome.out;
    };
    const Edges ideal =
        EdgesOfFigures(nlohmann::json::parse(run({"response", "--format", "json"})));
    const Edges fitted = EdgesOfFigures(
        nlohmann::json::parse(run({"response", "--standard", "--format", "json"}, true)));
    const auto parts = nlohmann::json::parse(run({"parts", "--format", "json"}, true));
    const auto tolerance =
        nlohmann::json::parse(run({"tolerance", "--runs", "1", "--format", "json"}, true));
    EXPECT_EQ(std::count(ideal.begin(), ideal.end(), std::nullopt), c.missingEdges);
    ExpectSameEdges(fitted, EdgesOfFigures(parts.at("crossover")), "parts");
    ExpectSameEdges(ideal, EdgesOfTolerance(tolerance.at("crossovers").at(0)), "tolerance ideal");
    ExpectSameEdges(fitted, EdgesOfTolerance(tolerance.at("crossovers").at(1)), "tolerance fitted");

    // The plot labels each mark with its frequency: the labels are those of the response's
    // points, and there are no others but the axis's.
    ScratchFolder folder;
    const std::string file = (folder.Path() / "plot.svg").string();
    run({"plot", "-o", file});
    QFile svg(QString::fromStdString(file));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    QXmlStreamReader reader(&svg);
    QStringList marks;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"text") {
            const QString text = reader.readElementText().trimmed();
            if (text.endsWith(u"Hz") && !text.contains(u';')) {
                marks.append(text);
            }
        }
    }
    QStringList expected;
    for (const auto& edge : ideal) {
        if (edge) {
            expected.append(plot::FrequencyLabel(*edge));
        }
    }
    marks.sort();
    expected.sort();
    EXPECT_EQ(marks.join(u", ").toStdString(), expected.join(u", ").toStdString());
}

INSTANTIATE_TEST_SUITE_P(Designs, SameCorners, testing::ValuesIn(DesignCases),
                         CaseName<DesignCase>);

} // namespace
} // namespace crossover::test_support
