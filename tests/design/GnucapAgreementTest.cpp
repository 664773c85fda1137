// The same decks run by gnucap, a simulator with a code base of its own, which carries out each
// line of a deck as it reads it: it prints only what the deck asks for before the analysis.

#include "tests/design/SimulatorAgreement.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

namespace crossover::test_support {
namespace {

// gnucap prints vp() in degrees; a line it cannot read it marks "what's this?".
const Simulator Gnucap{"gnucap", GNUCAP_PROGRAM " -b", 1, {"what's this", "error", "warning"}};

class GnucapAgreementTest : public testing::TestWithParam<AgreementCase> {};

TEST_P(GnucapAgreementTest, EveryPrintedPointAgrees) {
    ExpectAgreement(Gnucap, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Designs, GnucapAgreementTest, testing::ValuesIn(AgreementCases),
                         CaseName<AgreementCase>);
INSTANTIATE_TEST_SUITE_P(Stages, GnucapAgreementTest, testing::ValuesIn(StageAgreementCases),
                         CaseName<AgreementCase>);

} // namespace
} // namespace crossover::test_support
