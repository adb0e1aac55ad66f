// The windowed frontend. This build has no window backend yet: the program then says so
// and runs headless. The SDL renderer provides the window here.
#include "apps/desktop/Frontend.h"

namespace desktop {

std::unique_ptr<Frontend> makeWindowFrontend() { return nullptr; }

}  // namespace desktop
