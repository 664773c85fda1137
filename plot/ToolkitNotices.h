#pragma once

namespace crossover::plot {

// Keeps the toolkit's own notices off standard error: its debug, info and warning messages,
// such as the warning that XDG_RUNTIME_DIR is unset, which a program that draws into memory
// and runs without a session gets on every start. A command-line tool prints nothing when it
// succeeds and one line of its own when it fails; the toolkit's critical and fatal messages
// still go through. Install before creating the QGuiApplication.
void QuietenToolkitNotices();

} // namespace crossover::plot
