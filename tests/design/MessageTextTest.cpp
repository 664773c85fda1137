// Messages stay one clean line: whatever the user typed, a newline, an escape sequence or a file
// name that is not UTF-8, reaches standard error as visible text, and the line stays one line.

#include "design/MessageText.h"

#include "tests/support/CaseName.h"
#include "tests/support/InProcessRun.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace crossover::design {
namespace {

using test_support::CaseName;
using test_support::PrintTo;
using test_support::RunWith;
using test_support::WithOrdinaryCorners;

struct TextCase {
    std::string_view name;
    // Views carry their own length, so a text can hold a NUL byte in its middle.
    std::string_view text, printable;
};

// The NUL row gives its length, 4, because a view built from the bare literal would end at the
// NUL. U+009B is well-formed UTF-8 (c2 9b) but a control character, so both its bytes are escaped,
// while ± and Ω pass unchanged. Malformed sequences are escaped byte by byte.
const TextCase TextCases[] = {
    {"plain", "--high: 3k is fine", "--high: 3k is fine"},
    {"newline", "ju\nnk", "ju\\nnk"},
    {"tab_and_return", "a\tb\rc", "a\\tb\\rc"},
    {"escape_sequence", "\x1b[31mred", "\\x1b[31mred"},
    {"delete_and_nul", std::string_view("a\x7f\0b", 4), "a\\x7f\\x00b"},
    {"utf8_kept", "\u00b1 5 % \u2013 \u03a9", "\u00b1 5 % \u2013 \u03a9"},
    {"c1_control", "\u009b31m", "\\xc2\\x9b31m"},
    {"bytes_not_utf8", "\xff\xfe.svg", "\\xff\\xfe.svg"},
    {"overlong_slash", "\xc0\xaf", "\\xc0\\xaf"},
    {"truncated_sequence", "ab\xe2\x82", "ab\\xe2\\x82"},
    {"surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
    {"backslash_kept", "C:\\temp", "C:\\temp"},
};

class PrintableText : public testing::TestWithParam<TextCase> {};

TEST_P(PrintableText, EscapesWhatATerminalWouldObey) {
    const TextCase& c = GetParam();
    EXPECT_EQ(base::Printable(c.text), c.printable);
    // A second pass must change nothing, which holds because a backslash is left alone: ju\nnk,
    // once escaped, is not escaped again.
    EXPECT_EQ(base::Printable(base::Printable(c.text)), c.printable) << "escaped twice";
}

INSTANTIATE_TEST_SUITE_P(MessageText, PrintableText, testing::ValuesIn(TextCases),
                         CaseName<TextCase>);

struct CommandCase {
    std::string_view name;
    std::vector<std::string> arguments;
    std::string_view shown; // as the message shows what was typed
};

const CommandCase CommandCases[] = {
    {"stray_word_with_a_newline", {"values", "--high", "3k", "ju\nnk"}, "ju\\nnk"},
    {"format_with_an_escape", WithOrdinaryCorners({"values", "--format", "\x1b[31mred"}),
     "\\x1b[31mred"},
    {"deck_in_a_folder_with_a_newline", WithOrdinaryCorners({"spice", "-o", "/x/a\nb.cir"}),
     "/x/a\\nb.cir"},
};

class CleanMessage : public testing::TestWithParam<CommandCase> {};

TEST_P(CleanMessage, IsOneLineWithNoControlCharacter) {
    const CommandCase& c = GetParam();
    const auto run = RunWith(c.arguments);
    EXPECT_EQ(run.status, 2);
    // Stops the case here if nothing was written, since end() - 1 below needs at least one
    // character.
    ASSERT_FALSE(run.err.empty());
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    // The last character is left out of the search. As a newline is itself below 0x20, the single
    // one counted above can then only be the last character.
    EXPECT_TRUE(std::none_of(run.err.begin(), run.err.end() - 1, [](char ch) {
        // Where char is signed, a UTF-8 byte from 0x80 up would be negative and pass for a control
        // character without the cast.
        return static_cast<unsigned char>(ch) < 0x20;
    })) << run.err;
    // The typed text must appear in its escaped form, so a message that merely dropped it fails.
    EXPECT_NE(run.err.find(c.shown), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(MessageText, CleanMessage, testing::ValuesIn(CommandCases),
                         CaseName<CommandCase>);

} // namespace
} // namespace crossover::design
