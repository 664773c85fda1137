// The deck that the real virir-design writes, run by ngspice in batch mode, against the engine:
// at every printed point of the sweep, each output's and the sum's level within 0.01 dB and phase
// within 0.1 degree, for every design of the shared table. The deck itself is not touched.

#include "tests/design/SimulatorAgreement.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>
#include <numbers>

namespace crossover::test_support {
namespace {

// ngspice prints vp() in radians. It notes "has no value" of a source without a DC value.
const Simulator Ngspice{
    "ngspice", NGSPICE_PROGRAM " -b", 180 / std::numbers::pi, {"warning", "error", "has no value"}};

class NgspiceAgreementTest : public testing::TestWithParam<AgreementCase> {};

TEST_P(NgspiceAgreementTest, EveryPrintedPointAgrees) {
    ExpectAgreement(Ngspice, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Designs, NgspiceAgreementTest, testing::ValuesIn(AgreementCases),
                         CaseName<AgreementCase>);
INSTANTIATE_TEST_SUITE_P(Stages, NgspiceAgreementTest, testing::ValuesIn(StageAgreementCases),
                         CaseName<AgreementCase>);

} // namespace
} // namespace crossover::test_support
