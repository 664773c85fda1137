#pragma once

#include "assets/draw/Font.h"

namespace crossover::assets {

// The pixel font of the designators and printed values: 5 x 7 cells on an 8-pixel advance, a
// narrow "1", a slashed zero so that "0" never reads as "O" or "C", and the lower-case "m", "p"
// (one pixel below the baseline) and "f" of "Cm", "Rm" and "3pf".
const Font& BlueFont();

} // namespace crossover::assets
