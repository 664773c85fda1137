#pragma once

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace crossover::test_support {

// Every table case of these tests carries a name. It names the generated test, and gtest
// shows it for the case in its messages instead of the case's raw bytes.
template <typename Case> std::string CaseName(const testing::TestParamInfo<Case>& info) {
    return std::string(info.param.name);
}

template <typename Case>
requires requires(const Case& c) {
    c.name;
}
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

} // namespace crossover::test_support
