/*
 * Shortens a quoted field before making it printable, so the conversion handles only the excerpt.
 */
#include "design/MessageText.h"

#include "circuit/Excerpt.h"

namespace crossover::design {

std::string Field(std::string_view text) {
    return base::Printable(circuit::Excerpt(text));
}

} // namespace crossover::design
