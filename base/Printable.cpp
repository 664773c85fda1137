/*
 * Consumes the text from the front, one ASCII byte or one multi-byte sequence per turn, copying or
 * escaping it. SequenceAt judges the non-ASCII bytes at the front. When it answers 0, one byte is
 * escaped and decoding resumes at the next, so valid text after a bad byte survives.
 */
#include "base/Printable.h"

#include <algorithm>
#include <cstdint>

namespace crossover::base {
namespace {

void AppendEscaped(std::string& out, unsigned char byte) {
    constexpr std::string_view Digits = "0123456789abcdef";
    out += "\\x";
    out += Digits[byte >> 4];
    out += Digits[byte & 15];
}

// The length of the valid UTF-8 sequence at the start of text, or 0; the code point too.
std::size_t SequenceAt(std::string_view text, char32_t& code) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    char32_t lowest = 0;
    // 0xc0 and 0xc1 could only begin overlong forms, and leads above 0xf4 only code points past
    // 0x10ffff.
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2, lowest = 0x80, code = lead & 0x1f;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3, lowest = 0x800, code = lead & 0x0f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4, lowest = 0x10000, code = lead & 0x07;
    } else {
        return 0;
    }
    // Checked first, so that the loop never reads past the end of a truncated sequence.
    if (text.size() < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xc0) != 0x80) {
            return 0;
        }
        // Each continuation byte adds six bits: e2 82 ac goes 0x2, 0x82, 0x20ac.
        code = (code << 6) | (byte(i) & 0x3f);
    }
    const bool surrogate = code >= 0xd800 && code <= 0xdfff;
    // Rejects overlong forms that the lead byte lets through: e0 80 80 gives 0, below 0x800.
    return code < lowest || code > 0x10ffff || surrogate ? 0 : length;
}

} // namespace

std::string Printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const auto lead = static_cast<unsigned char>(text.front());
        if (lead < 0x80) {
            switch (lead) {
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                if (lead < 0x20 || lead == 0x7f) {
                    AppendEscaped(out, lead);
                } else {
                    out += static_cast<char>(lead);
                }
            }
            text.remove_prefix(1);
            continue;
        }
        char32_t code = 0;
        const std::size_t length = SequenceAt(text, code);
        if (length == 0 || (code >= 0x80 && code <= 0x9f)) { // C1 controls start escapes too
            // A valid C1 control has both bytes escaped, c2 9b as \xc2\x9b; a bad sequence only
            // its first.
            for (std::size_t i = 0; i < std::max<std::size_t>(length, 1); ++i) {
                AppendEscaped(out, static_cast<unsigned char>(text[i]));
            }
            text.remove_prefix(std::max<std::size_t>(length, 1));
            continue;
        }
        out += text.substr(0, length);
        text.remove_prefix(length);
    }
    return out;
}

} // namespace crossover::base
