// The four outputs' colours stay apart, from each other and from the white ground, for readers
// with normal colour vision and with each of the three kinds of dichromacy, as simulated by
// Machado, Oliveira and Fernandes (2009, severity 1) and compared in CIELAB.

#include "plot/OutputStyle.h"
#include "tests/support/CaseName.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <string_view>

namespace crossover::test_support {
namespace {

using plot::Output;
using test_support::PrintTo;
using Matrix = std::array<std::array<double, 3>, 3>;
using Vector = std::array<double, 3>;

struct VisionCase {
    std::string_view name;
    Matrix simulation; // on linear sRGB
};

const VisionCase VisionCases[] = {
    {"normal", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    {"protanopia",
     {{{0.152286, 1.052583, -0.204868},
       {0.114503, 0.786281, 0.099216},
       {-0.003882, -0.048116, 1.051998}}}},
    {"deuteranopia",
     {{{0.367322, 0.860646, -0.227968},
       {0.280085, 0.672501, 0.047413},
       {-0.011820, 0.042940, 0.968881}}}},
    {"tritanopia",
     {{{1.255528, -0.076749, -0.178779},
       {-0.078411, 0.930809, 0.147602},
       {0.004733, 0.691367, 0.303900}}}},
};

// Lines a couple of pixels wide need far more than the just-noticeable difference (about 2.3):
// 15 is a difference seen at a glance.
constexpr double LeastDifference = 15;

double Linear(int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// CIELAB of a linear sRGB colour, D65 white.
Vector Lab(const Vector& rgb) {
    const double x = 0.4124 * rgb[0] + 0.3576 * rgb[1] + 0.1805 * rgb[2];
    const double y = 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
    const double z = 0.0193 * rgb[0] + 0.1192 * rgb[1] + 0.9505 * rgb[2];
    const auto f = [](double t) {
        constexpr double d = 6.0 / 29;
        return t > d * d * d ? std::cbrt(t) : t / (3 * d * d) + 4.0 / 29;
    };
    const double fx = f(x / 0.95047);
    const double fy = f(y / 1.0);
    const double fz = f(z / 1.08883);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

Vector Seen(QRgb colour, const Matrix& simulation) {
    const Vector rgb{Linear(qRed(colour)), Linear(qGreen(colour)), Linear(qBlue(colour))};
    Vector seen{};
    for (std::size_t row = 0; row < 3; ++row) {
        for (std::size_t k = 0; k < 3; ++k) {
            seen[row] += simulation[row][k] * rgb[k];
        }
        seen[row] = std::clamp(seen[row], 0.0, 1.0);
    }
    return Lab(seen);
}

double Difference(const Vector& a, const Vector& b) {
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

class OutputColours : public testing::TestWithParam<VisionCase> {};

TEST_P(OutputColours, StayApartFromEachOtherAndFromWhite) {
    const Matrix& simulation = GetParam().simulation;
    const std::array<QRgb, 5> colours{
        plot::StyleOf(Output::High).colour, plot::StyleOf(Output::Mid).colour,
        plot::StyleOf(Output::Low).colour, plot::StyleOf(Output::Sum).colour, 0xffffffff};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        for (std::size_t j = i + 1; j < colours.size(); ++j) {
            EXPECT_GE(Difference(Seen(colours[i], simulation), Seen(colours[j], simulation)),
                      LeastDifference)
                << std::hex << colours[i] << " against " << colours[j];
        }
    }
}

// Each simulation keeps white and black, as a dichromat sees them unchanged.
TEST_P(OutputColours, SimulationKeepsTheGreys) {
    const Matrix& simulation = GetParam().simulation;
    for (QRgb grey : {0xffffffffu, 0xff000000u, 0xff808080u}) {
        EXPECT_LT(Difference(Seen(grey, simulation), Seen(grey, VisionCases[0].simulation)), 0.1)
            << std::hex << grey;
    }
}

INSTANTIATE_TEST_SUITE_P(Palette, OutputColours, testing::ValuesIn(VisionCases),
                         CaseName<VisionCase>);

// The simulation tells confusable colours apart from distinct ones: the classic red and green of
// equal lightness run together for a deuteranope, though not for normal vision.
TEST(OutputColours, SimulationConfusesRedAndGreenForADeuteranope) {
    const QRgb red = 0xffd0581e;
    const QRgb green = 0xff7d8a00;
    EXPECT_GT(
        Difference(Seen(red, VisionCases[0].simulation), Seen(green, VisionCases[0].simulation)),
        LeastDifference);
    EXPECT_LT(
        Difference(Seen(red, VisionCases[2].simulation), Seen(green, VisionCases[2].simulation)),
        LeastDifference);
}

} // namespace
} // namespace crossover::test_support
