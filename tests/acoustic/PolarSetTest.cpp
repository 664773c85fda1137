// Polar sets as builders and measurement systems write them: one file per angle in each common
// naming, a rule of the user's own, the per-plane tables; a symmetric plane, a missing angle
// refused or interpolated.

#include "acoustic/PolarSet.h"

#include "acoustic/PolarResponse.h"
#include "tests/support/CaseName.h"
#include "tests/support/ScratchFolder.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace crossover::acoustic {
namespace {

using test_support::CaseName;
using test_support::PrintTo;

const std::vector<double> Frequencies = {100, 1000, 1000.49, 20000};

// A level that tells each plane, angle and frequency apart.
double LevelOf(Plane plane, double angle, double frequency) {
    return 90 - 0.05 * angle - (plane == Plane::Vertical && angle != 0 ? 0.5 : 0) +
           0.25 * std::log10(frequency);
}

void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

std::string FileText(Plane plane, double angle) {
    std::string text = "* synthetic\n";
    for (const double f : Frequencies) {
        char line[64];
        std::snprintf(line, sizeof line, "%.17g %.17g\n", f, LevelOf(plane, angle, f));
        text += line;
    }
    return text;
}

using NameRule = std::function<std::string(Plane, double)>;

// Writes a file for every angle of the planes, from -170 to 180 (0 to 180 when symmetric).
void WriteSet(const std::filesystem::path& folder, const NameRule& name, bool symmetric = false,
              double leaveOut = 999) {
    for (const Plane plane : Planes) {
        for (int k = symmetric ? 0 : -17; k <= 18; ++k) {
            const double angle = k * 10.0;
            if (angle == leaveOut && plane == Plane::Horizontal) {
                continue;
            }
            const std::string file = name(plane, angle);
            if (!file.empty()) {
                WriteText(folder / file, FileText(plane, angle));
            }
        }
    }
}

void ExpectWholeSet(const PolarSetData& set) {
    for (const Plane plane : Planes) {
        ASSERT_EQ(set.Of(plane).size(), 36u) << NameOf(plane);
        for (const PolarMeasurement& m : set.Of(plane)) {
            ASSERT_EQ(m.data.frequencies, Frequencies) << m.source;
            for (std::size_t i = 0; i < Frequencies.size(); ++i) {
                EXPECT_NEAR(m.data.levelsDb[i], LevelOf(plane, m.angleDeg, Frequencies[i]), 1e-12)
                    << m.source;
            }
        }
    }
    EXPECT_EQ(set.OnAxis().angleDeg, 0);
}

struct NamingCase {
    const char* name;
    NameRule rule;
    const char* pattern = nullptr; // the user's own rule, or the defaults
};

std::string Plain(double angle) {
    return AngleText(angle);
}

const NamingCase NamingCases[] = {
    {"WordsWithBlanks",
     [](Plane p, double a) {
         return "woofer " + std::string(p == Plane::Horizontal ? "hor " : "ver ") + Plain(a) +
                ".frd";
     }},
    {"UnderscoreLetter",
     [](Plane p, double a) {
         return "woofer_" + std::string(p == Plane::Horizontal ? "H" : "V") + Plain(a) + ".txt";
     }},
    {"AngleFirst",
     [](Plane p, double a) {
         return Plain(a) + "_" + std::string(p == Plane::Horizontal ? "H" : "V") + ".txt";
     }},
    {"SharedOnAxisFile",
     [](Plane p, double a) {
         if (a == 0) {
             return std::string(p == Plane::Horizontal ? "woofer 0.frd" : "");
         }
         return "woofer_" + std::string(p == Plane::Horizontal ? "H" : "V") + Plain(a) + ".txt";
     }},
    {"OwnRule",
     [](Plane p, double a) {
         return "m" + std::string(p == Plane::Horizontal ? "h" : "v") + "-at(" + Plain(a) + ").dat";
     },
     R"(^m(?<plane>h|v)-at\((?<angle>-?[0-9]+)\)\.dat$)"},
};

class PolarNamingTest : public testing::TestWithParam<NamingCase> {};

TEST_P(PolarNamingTest, ReadsEveryAngleOfBothPlanes) {
    const NamingCase& c = GetParam();
    test_support::ScratchFolder folder;
    WriteSet(folder.Path(), c.rule);
    WriteText(folder.Path() / "notes.txt", "not a measurement\n");
    PolarNaming naming = PolarNaming::Defaults();
    if (c.pattern != nullptr) {
        const auto own = PolarNaming::FromPattern(c.pattern);
        ASSERT_TRUE(own) << own.error();
        naming = *own;
    }
    const auto set = ReadPolarFolder(folder.Path(), naming, PolarFill::Refuse);
    ASSERT_TRUE(set) << set.error();
    ExpectWholeSet(*set);
    EXPECT_TRUE(set->notes.empty());
}

INSTANTIATE_TEST_SUITE_P(Namings, PolarNamingTest, testing::ValuesIn(NamingCases),
                         CaseName<NamingCase>);

TEST(PolarNamingTest, ReadsPlaneAndAngleOrNothing) {
    const PolarNaming naming = PolarNaming::Defaults();
    struct Case {
        const char* file;
        std::optional<Plane> plane;
        std::optional<double> angle;
    };
    const Case cases[] = {
        {"Woofer Hor -30.frd", Plane::Horizontal, -30},
        {"tweeter ver 12.5.txt", Plane::Vertical, 12.5},
        {"a b_h+40.txt", Plane::Horizontal, 40},
        {"-170_v.txt", Plane::Vertical, -170},
        {"mid 0.frd", std::nullopt, 0},
        {"0.txt", std::nullopt, 0},
        {"woofer 30.frd", std::nullopt, std::nullopt}, // an angle without a plane
        {"SPL Horizontal.txt", std::nullopt, std::nullopt},
        {"woofer hor 30.frd.bak", std::nullopt, std::nullopt},
        {"readme", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<NamedAngle> named = naming.Of(c.file);
        ASSERT_EQ(named.has_value(), c.angle.has_value()) << c.file;
        if (named) {
            EXPECT_EQ(named->plane, c.plane) << c.file;
            EXPECT_EQ(named->angleDeg, *c.angle) << c.file;
        }
    }
    EXPECT_FALSE(PolarNaming::FromPattern("(?<plane>h|v)_(unclosed"));
    EXPECT_NE(PolarNaming::FromPattern("(?<plane>h|v)_([0-9]+)").error().find("angle"),
              std::string::npos);
}

TEST(PolarSetTest, TakesAPlaneWithoutNegativeAnglesAsSymmetricAndSaysSo) {
    test_support::ScratchFolder folder;
    WriteSet(
        folder.Path(),
        [](Plane p, double a) {
            return "w " + std::string(p == Plane::Horizontal ? "hor " : "ver ") + Plain(a) + ".frd";
        },
        true);
    const auto set = ReadPolarFolder(folder.Path(), PolarNaming::Defaults(), PolarFill::Refuse);
    ASSERT_TRUE(set) << set.error();
    ASSERT_EQ(set->notes.size(), 2u);
    EXPECT_NE(set->notes[0].find("horizontal plane has no negative angles: taken as symmetric"),
              std::string::npos);
    for (const Plane plane : Planes) {
        ASSERT_EQ(set->Of(plane).size(), 36u);
        for (const PolarMeasurement& m : set->Of(plane)) {
            EXPECT_NEAR(m.data.levelsDb[1], LevelOf(plane, std::abs(m.angleDeg), 1000), 1e-12);
        }
    }
}

// -180 and 180 are one direction: a set that has both reads as one with either, in files and in
// a table.
TEST(PolarSetTest, ReadsMinus180And180AsOneDirection) {
    test_support::ScratchFolder folder;
    const NameRule name = [](Plane p, double a) {
        return "w " + std::string(p == Plane::Horizontal ? "hor " : "ver ") + Plain(a) + ".frd";
    };
    WriteSet(folder.Path(), name);
    WriteText(folder.Path() / "w hor -180.frd", FileText(Plane::Horizontal, 180));
    const auto set = ReadPolarFolder(folder.Path(), PolarNaming::Defaults(), PolarFill::Refuse);
    ASSERT_TRUE(set) << set.error();
    ExpectWholeSet(*set);
    const auto table = ReadPolarTableText(
        "\"On-Axis\"\t\t\"180\xC2\xB0\"\t\t\"-180\xC2\xB0\"\n100\t80\t100\t70\t100\t70\n", "t");
    ASSERT_TRUE(table) << table.error();
}

TEST(PolarSetTest, AMissingAngleIsNamedWithTheFileExpectedOrInterpolated) {
    test_support::ScratchFolder folder;
    const NameRule name = [](Plane p, double a) {
        return "w_" + std::string(p == Plane::Horizontal ? "H" : "V") + Plain(a) + ".txt";
    };
    WriteSet(folder.Path(), name, false, -20);
    const auto refused = ReadPolarFolder(folder.Path(), PolarNaming::Defaults(), PolarFill::Refuse);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().find("the horizontal -20\xC2\xB0 is missing: expected " +
                                   (folder.Path() / "w_H-20.txt").string()),
              std::string::npos)
        << refused.error();
    EXPECT_EQ(refused.error().find('\n'), std::string::npos);

    const auto filled =
        ReadPolarFolder(folder.Path(), PolarNaming::Defaults(), PolarFill::Interpolate);
    ASSERT_TRUE(filled) << filled.error();
    ASSERT_EQ(filled->notes.size(), 1u);
    EXPECT_NE(filled->notes[0].find("-20"), std::string::npos);
    // The level is linear in angle, so the interpolated one is the level itself.
    const PolarResponse response(*filled, PhaseSource::Minimum);
    std::vector<DriverResponse::LevelAndPhase> at(1);
    const double f = 1000;
    response.LevelAndPhaseEach(Plane::Horizontal, -20, std::span(&f, 1), at);
    EXPECT_NEAR(at[0].levelDb, LevelOf(Plane::Horizontal, -20, f), 1e-9);
    response.LevelAndPhaseEach(Plane::Horizontal, -25, std::span(&f, 1), at);
    EXPECT_NEAR(at[0].levelDb, LevelOf(Plane::Horizontal, -25, f), 1e-9);
    // Across 180: between 180 and -170.
    response.LevelAndPhaseEach(Plane::Vertical, -175, std::span(&f, 1), at);
    EXPECT_NEAR(at[0].levelDb,
                (LevelOf(Plane::Vertical, 180, f) + LevelOf(Plane::Vertical, -170, f)) / 2, 1e-9);
}

// The per-plane export as measurement systems write it: title, names with empty fields between
// them, a units line whose quoted texts hold tabs, frequency/level pairs with thousands
// separators, CRLF.
std::string ExportText(Plane plane, bool singleColumn, double badRowFrequency = 0) {
    std::vector<double> angles;
    for (int k = 0; k <= 18; ++k) {
        angles.push_back(k * 10.0);
        if (k != 0 && k != 18) {
            angles.push_back(-k * 10.0);
        }
    }
    const std::string title = plane == Plane::Horizontal ? "SPL Horizontal" : "SPL Vertical";
    std::string text = "\"" + title + "\"\r\n";
    if (singleColumn) {
        text += "Frequency";
    }
    for (const double a : angles) {
        const std::string name = a == 0 ? "On-Axis" : AngleText(a) + "\xC2\xB0";
        text += singleColumn ? "\t\"" + name + "\"" : "\"" + name + "\"\t\t";
    }
    text += "\r\n";
    for (std::size_t i = 0; i < angles.size(); ++i) {
        text += "\"Frequency [Hz]\"\t\"Sound Pressure Level [dB]  /  [\t2.83\tV at \t1\tm]\"\t";
    }
    text += "\r\n";
    const auto number = [](double x) {
        char raw[64];
        std::snprintf(raw, sizeof raw, "%.17g", x);
        std::string s = raw;
        if (x >= 1000) {
            const std::size_t point = s.find('.') == std::string::npos ? s.size() : s.find('.');
            s.insert(point - 3, ",");
        }
        return s;
    };
    for (const double f : Frequencies) {
        for (std::size_t i = 0; i < angles.size(); ++i) {
            const double written =
                (i == 3 && f == 1000 && badRowFrequency != 0) ? badRowFrequency : f;
            if (singleColumn) {
                text += i == 0 ? number(f) : "";
                text += "\t" + number(LevelOf(plane, angles[i], f));
            } else {
                text += number(written) + "\t" + number(LevelOf(plane, angles[i], f)) +
                        (i + 1 < angles.size() ? "\t" : "");
            }
        }
        text += "\r\n";
    }
    return text;
}

TEST(PolarSetTest, MeasurementSystemTablesReadToTheSameSetAsPerAngleFiles) {
    for (const bool singleColumn : {false, true}) {
        test_support::ScratchFolder folder;
        WriteText(folder.Path() / "SPL Horizontal.txt",
                  ExportText(Plane::Horizontal, singleColumn));
        WriteText(folder.Path() / "SPL Vertical.txt", ExportText(Plane::Vertical, singleColumn));
        const auto set = ReadPolarFolder(folder.Path(), PolarNaming::Defaults(), PolarFill::Refuse);
        ASSERT_TRUE(set) << set.error();
        ExpectWholeSet(*set);
    }
}

TEST(PolarSetTest, ATableRowWhosePairsDifferInFrequencyIsRefusedAtItsRow) {
    const auto table = ReadPolarTableText(ExportText(Plane::Horizontal, false, 1001), "SPL.txt");
    ASSERT_FALSE(table);
    // Title, names, units, then the rows of 100 Hz and 1000 Hz.
    EXPECT_TRUE(table.error().starts_with("line 5: the frequencies of the row differ"))
        << table.error();
    const auto shortRow =
        ReadPolarTableText("\"On-Axis\"\t\t\"10\xC2\xB0\"\n100\t80\t100\t81\t5\n", "t");
    ASSERT_FALSE(shortRow);
    EXPECT_TRUE(shortRow.error().starts_with("line 2: 5 numbers")) << shortRow.error();
}

} // namespace
} // namespace crossover::acoustic
