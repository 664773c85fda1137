// The tolerance command draws what its options say: a seed repeats its figures and another seed
// does not, and parts without tolerance give every percentile at the nominal figure.

#include "tests/support/InProcessRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace crossover::design {
namespace {

using test_support::RunWith;
using test_support::WithOrdinaryCorners;

std::vector<std::string> Tolerance(std::vector<std::string> tail) {
    return WithOrdinaryCorners({"tolerance", "--runs", "200", "--format", "json"}, tail);
}

TEST(ToleranceCommand, TheSeedAloneDecidesTheFigures) {
    const auto first = RunWith(Tolerance({"--seed", "7"}));
    const auto again = RunWith(Tolerance({"--seed", "7"}));
    const auto other = RunWith(Tolerance({"--seed", "8"}));
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.out, again.out);
    EXPECT_NE(first.out, other.out);
}

TEST(ToleranceCommand, WithoutTolerancesEveryPercentileIsTheNominalFigure) {
    const auto run = RunWith(Tolerance({"--r-tol", "0", "--c-tol", "0"}));
    ASSERT_EQ(run.status, 0) << run.err;
    const auto json = nlohmann::json::parse(run.out);
    const auto& crossovers = json.at("crossovers");
    ASSERT_EQ(crossovers.size(), 2U); // ideal and fitted
    for (const auto& crossover : crossovers) {
        ASSERT_EQ(crossover.at("figures").size(), 5U);
        for (const auto& [name, figure] : crossover.at("figures").items()) {
            const double nominal = figure.at("nominal");
            for (const char* percentile : {"p5", "p50", "p95"}) {
                EXPECT_EQ(figure.at(percentile).get<double>(), nominal)
                    << crossover.at("values") << ' ' << name << ' ' << percentile;
            }
            EXPECT_EQ(figure.at("missing"), 0);
        }
    }
}

} // namespace
} // namespace crossover::design
