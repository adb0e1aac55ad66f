#pragma once
// The engine's log channel as platform code and the game reach it: engine::log and the
// sink live in engine/base/Log.h; this adds the form for text already formatted.
#include <string>

#include "engine/base/Log.h"

namespace engine {

inline void logMessage(const std::string& message) { log("%s", message.c_str()); }

}  // namespace engine
