#pragma once

namespace crossover::calc {

// The four third-order stages of the crossover, each tuned by its own box.
enum class SectionKind { High, MidHigh, MidLow, Low };

} // namespace crossover::calc
