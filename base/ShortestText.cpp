/*
 * Formats into a stack buffer; std::to_chars adds no terminator, so its end pointer bounds the
 * returned string.
 */
#include "base/ShortestText.h"

#include <charconv>

namespace crossover::base {

std::string ShortestText(double value) {
    char buffer[32]; // the longest, -2.2250738585072014e-308, takes 24
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

} // namespace crossover::base
