#pragma once

#include "base/Printable.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace crossover::circuit {

// The most bytes of a field that a message quotes: a refusal of a field of a hundred megabytes
// stays one short line.
inline constexpr std::size_t MostQuotedBytes = 48;

// text as a message quotes it: whole when short, else its first MostQuotedBytes bytes, not
// splitting a UTF-8 sequence, and an ellipsis; printable either way, so that a newline or an
// escape sequence in a file's key or number cannot break the message's one line.
inline std::string Excerpt(std::string_view text) {
    if (text.size() <= MostQuotedBytes) {
        return base::Printable(text);
    }
    std::size_t end = MostQuotedBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end; // text[end] continues a sequence: cut before the sequence's lead
    }
    return base::Printable(text.substr(0, end)) + "\xE2\x80\xA6";
}

} // namespace crossover::circuit
