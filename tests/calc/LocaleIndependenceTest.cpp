#include "calc/EvaluateSection.h"
#include "calc/FormatWithPattern.h"
#include "calc/ReadFrequency.h"

#include <clocale>
#include <gtest/gtest.h>
#include <string>

namespace crossover::calc {
namespace {

// The toolkit adopts the user's locale at start-up, after which the C library reads and writes
// a comma under a German one. Neither the reading nor the rendering may follow it.
class GermanCLocale : public testing::Test {
protected:
    void SetUp() override {
        if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
            GTEST_SKIP() << "no German locale on this machine";
        }
    }
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_F(GermanCLocale, PointStaysTheOnlyDecimalSeparatorOfABox) {
    EXPECT_EQ(ReadFrequency("1.5"), 1.5);
    EXPECT_EQ(ReadFrequency("1,5"), 1.0);
}

TEST_F(GermanCLocale, RenderingWritesTheSeparatorItIsGiven) {
    EXPECT_EQ(FormatWithPattern(13.025666F, "###.########"), "13.02567");
    EXPECT_EQ(EvaluateSection(SectionKind::High, "300")[4].text, "158066.7");
}

} // namespace
} // namespace crossover::calc
