#pragma once

#include "base/Checked.h"
#include "design/Command.h"
#include "evaluation/Noise.h"

namespace crossover::design {

// Where the noise command takes the part of its analysis that depends on the circuit and the
// source's impedance only.
using NoiseTransfersOf = base::Checked<evaluation::NoiseTransfers> (*)(
    const evaluation::DesignInputs& design, const evaluation::NoiseSettings& settings);

// The noise command with its transfers from transfers: the analysis itself
// (evaluation::TransferNoise, as AddNoiseCommand(program) takes it), or transfers analysed
// before for the same circuit, which a fuzz target keeps so that each input costs only the
// reading of its options and the rendering.
Command AddNoiseCommand(CLI::App& program, NoiseTransfersOf transfers);

} // namespace crossover::design
