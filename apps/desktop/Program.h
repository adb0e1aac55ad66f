#pragma once
// The desktop program's run: set-up from the options, the frame loop, and the exit.
#include "apps/desktop/Options.h"

namespace desktop {

// Runs the game; returns the process exit code.
int runProgram(const Options& options);

}  // namespace desktop
