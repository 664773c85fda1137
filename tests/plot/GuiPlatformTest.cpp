// Which platform a picture command starts the toolkit on.

#include "plot/GuiPlatform.h"

#include "tests/support/CaseName.h"

#include <QByteArray>
#include <QtGlobal>
#include <gtest/gtest.h>
#include <optional>
#include <string_view>

namespace crossover::test_support {
namespace {

using test_support::PrintTo;

// An empty optional means the variable is unset, which is distinct from set to an empty string.
struct PlatformCase {
    std::string_view name;
    std::optional<QByteArray> chosen; // QT_QPA_PLATFORM before, or unset
    std::optional<QByteArray> display;
    QByteArray expected;
};

// Only a non-empty choice survives. A display alone does not move the platform away from
// offscreen.
const PlatformCase PlatformCases[] = {
    {"nothing_set", std::nullopt, std::nullopt, "offscreen"},
    {"set_but_empty", QByteArray(""), std::nullopt, "offscreen"},
    {"a_display_but_no_choice", std::nullopt, QByteArray(":0"), "offscreen"},
    {"user_chose_minimal", QByteArray("minimal"), std::nullopt, "minimal"},
    {"user_chose_xcb_with_a_display", QByteArray("xcb"), QByteArray(":0"), "xcb"},
};

// Sets or unsets a variable for one test and puts back what was there.
class ScopedVariable {
public:
    // The old value is read in the initialisers, before the body overwrites it. qgetenv alone
    // cannot tell unset from empty reliably, hence the separate check.
    ScopedVariable(const char* name, const std::optional<QByteArray>& value)
        : name_(name)
        , old_(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt) {
        Set(value);
    }
    ~ScopedVariable() { Set(old_); }
    // A copy would put the old value back a second time, possibly over a later change.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    void Set(const std::optional<QByteArray>& value) {
        if (value) {
            qputenv(name_, *value);
        } else {
            qunsetenv(name_);
        }
    }
    // Only the pointer is kept, so the name must outlive the object, as a string literal does.
    const char* name_;
    std::optional<QByteArray> old_;
};

class GuiPlatform : public testing::TestWithParam<PlatformCase> {};

TEST_P(GuiPlatform, IsOffscreenUnlessTheUserChoseOne) {
    const PlatformCase& c = GetParam();
    // Both variables must be in place before the call below. The guards need names: a temporary
    // would restore the variable at the end of its own statement.
    const ScopedVariable platform("QT_QPA_PLATFORM", c.chosen);
    const ScopedVariable display("DISPLAY", c.display);
    plot::EnsureGuiPlatform();
    EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Headless, GuiPlatform, testing::ValuesIn(PlatformCases),
                         CaseName<PlatformCase>);

} // namespace
} // namespace crossover::test_support
