#pragma once
// Who draws a window's picture, and how to tell a renderer that draws on the CPU.
#include <string>

namespace engine {

enum class WindowDrawing {
    Automatic,    // SDL's accelerated renderer on a graphics card, else the engine's rasterizer
    Software,     // the engine's rasterizer into the window surface, always
    Accelerated,  // SDL's accelerated renderer whenever there is one, even one on the CPU
};

// Reads "auto", "software" or "accelerated"; false for anything else.
bool parseWindowDrawing(const std::string& text, WindowDrawing& drawing);

// Whether an SDL renderer draws on the CPU: SDL's own "software" one, or OpenGL whose
// GL_RENDERER string names a software rasterizer (llvmpipe, softpipe, swrast, ...).
bool drawsOnCpu(const std::string& sdlRendererName, const std::string& glRenderer);

}  // namespace engine
