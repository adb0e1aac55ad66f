/*
 * Matches a drawing setting by its exact text, and spots CPU renderers by searching their names.
 */
#include "engine/render/sdl/WindowDrawing.h"

#include <algorithm>
#include <cctype>

namespace engine {

bool parseWindowDrawing(const std::string& text, WindowDrawing& drawing) {
    if (text == "auto") {
        drawing = WindowDrawing::Automatic;
    } else if (text == "software") {
        drawing = WindowDrawing::Software;
    } else if (text == "accelerated") {
        drawing = WindowDrawing::Accelerated;
    } else {
        // The caller's value is left as it was, so a default set beforehand survives unknown text.
        return false;
    }
    return true;
}

bool drawsOnCpu(const std::string& sdlRendererName, const std::string& glRenderer) {
    if (sdlRendererName == "software") return true;
    std::string gl = glRenderer;
    // Lowercased so that "GDI Generic" matches "gdi generic"; the unsigned char parameter matters
    // because std::tolower is undefined for negative values.
    std::transform(gl.begin(), gl.end(), gl.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Mesa's CPU drivers, Apple's software renderer and the generic GDI implementation of Windows.
    for (const char* cpu :
         {"llvmpipe", "softpipe", "swrast", "software rasterizer", "software renderer", "gdi generic"}) {
        if (gl.find(cpu) != std::string::npos) return true;
    }
    return false;
}

}  // namespace engine
