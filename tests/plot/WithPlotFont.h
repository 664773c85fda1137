#pragma once

#include "plot/PlotFont.h"

#include <gtest/gtest.h>

namespace crossover::test_support {

// A test suite that compares pixels of text: the plot's own typeface registered before its first
// test, so that every picture is drawn in the face the plot command draws in.
template <class Base> class WithPlotFont : public Base {
protected:
    static void SetUpTestSuite() {
        const auto font = plot::LoadPlotFont();
        ASSERT_TRUE(font.ok()) << font.error();
    }
};

} // namespace crossover::test_support
