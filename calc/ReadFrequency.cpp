#include "calc/ReadFrequency.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace crossover::calc {
namespace {

constexpr bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}
constexpr bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Walks a text as if its blanks had been removed, without copying it.
class BlankFreeCursor {
public:
    explicit BlankFreeCursor(std::string_view text)
        : text_(text) {
        SkipBlanks();
    }

    bool AtEnd() const { return position_ == text_.size(); }
    char Peek() const { return AtEnd() ? '\0' : text_[position_]; }
    void Advance() {
        ++position_;
        SkipBlanks();
    }
    bool Take(char expected) {
        if (Peek() != expected) {
            return false;
        }
        Advance();
        return true;
    }
    bool TakeEither(char upper, char lower) { return Take(upper) || Take(lower); }

private:
    void SkipBlanks() {
        while (position_ < text_.size() && IsBlank(text_[position_])) {
            ++position_;
        }
    }

    std::string_view text_;
    std::size_t position_ = 0;
};

int DigitValue(char c) {
    if (IsDigit(c)) {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return 99;
}

// The nearest double to a non-negative integer written in base 2^bitsPerDigit, of any length.
// Keeps the leading 64 significant bits and folds every bit below them into the lowest one: with
// 11 bits to spare below a double's 53, that keeps the rounding to nearest, ties to even, exact.
double ReadPowerOfTwoRadix(BlankFreeCursor& cursor, int bitsPerDigit) {
    const int radix = 1 << bitsPerDigit;
    std::uint64_t leading = 0;
    int leadingBits = 0;
    int droppedBits = 0; // saturates far beyond the double range
    for (int digit = DigitValue(cursor.Peek()); digit < radix; digit = DigitValue(cursor.Peek())) {
        cursor.Advance();
        for (int bit = bitsPerDigit - 1; bit >= 0; --bit) {
            const std::uint64_t set = (static_cast<unsigned>(digit) >> bit) & 1U;
            if (leadingBits == 0 && set == 0) {
                continue; // a leading zero
            }
            if (leadingBits < 64) {
                leading = (leading << 1) | set;
                ++leadingBits;
            } else {
                droppedBits = std::min(droppedBits + 1, 1 << 20);
                leading |= set;
            }
        }
    }
    return std::ldexp(static_cast<double>(leading), droppedBits);
}

// A decimal number in the blank-free form that std::from_chars takes, together with what is
// needed to tell an overflow from an underflow when from_chars reports one.
class DecimalNumber {
public:
    void Append(char c) {
        if (length_ < inline_.size()) {
            inline_[length_] = c;
        } else {
            if (length_ == inline_.size()) {
                spill_.assign(inline_.data(), length_);
            }
            spill_.push_back(c);
        }
        ++length_;
    }
    std::string_view View() const {
        return length_ <= inline_.size() ? std::string_view(inline_.data(), length_)
                                         : std::string_view(spill_);
    }

private:
    std::array<char, 64> inline_{};
    std::size_t length_ = 0;
    std::string spill_; // only for texts with very long numbers
};

double ReadDecimal(BlankFreeCursor& cursor) {
    DecimalNumber number;
    bool anyDigit = false;
    bool nonZeroDigit = false;
    long long magnitude = 0; // decimal exponent of the leading significant digit, plus one
    bool beforePoint = true;
    for (;;) {
        const char c = cursor.Peek();
        if (IsDigit(c)) {
            anyDigit = true;
            if (c != '0' && !nonZeroDigit) {
                nonZeroDigit = true;
            }
            if (beforePoint && nonZeroDigit) {
                ++magnitude;
            } else if (!beforePoint && !nonZeroDigit) {
                --magnitude;
            }
        } else if (c == '.' && beforePoint) {
            beforePoint = false;
        } else {
            break;
        }
        number.Append(c);
        cursor.Advance();
    }
    if (!anyDigit) {
        return 0.0;
    }
    if (cursor.Peek() == 'E' || cursor.Peek() == 'e') {
        // Only an exponent with at least one digit belongs to the number: "5e" reads as 5.
        BlankFreeCursor lookahead = cursor;
        lookahead.Advance();
        bool negativeExponent = false;
        if (lookahead.Peek() == '+' || lookahead.Peek() == '-') {
            negativeExponent = lookahead.Peek() == '-';
            lookahead.Advance();
        }
        if (IsDigit(lookahead.Peek())) {
            number.Append('e');
            if (negativeExponent) {
                number.Append('-');
            }
            long long exponent = 0;
            while (IsDigit(lookahead.Peek())) {
                exponent = std::min<long long>(exponent * 10 + (lookahead.Peek() - '0'), 1LL << 40);
                number.Append(lookahead.Peek());
                lookahead.Advance();
            }
            magnitude += negativeExponent ? -exponent : exponent;
            cursor = lookahead;
        }
    }
    if (!nonZeroDigit) {
        return 0.0;
    }
    const std::string_view text = number.View();
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range) {
        return magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return value;
}

} // namespace

double ReadFrequency(std::string_view text) {
    BlankFreeCursor cursor(text);
    if (cursor.Take('&')) {
        if (cursor.TakeEither('H', 'h')) {
            return ReadPowerOfTwoRadix(cursor, 4);
        }
        if (cursor.TakeEither('O', 'o')) {
            return ReadPowerOfTwoRadix(cursor, 3);
        }
        return 0.0;
    }
    bool negative = false;
    if (cursor.Peek() == '+' || cursor.Peek() == '-') {
        negative = cursor.Peek() == '-';
        cursor.Advance();
    }
    const double magnitude = ReadDecimal(cursor);
    return negative && magnitude != 0.0 ? -magnitude : magnitude;
}

} // namespace crossover::calc
