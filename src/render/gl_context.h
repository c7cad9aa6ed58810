// SPDX-License-Identifier: MIT
// The OpenGL context this build draws with, and the GLSL dialect its shaders
// are compiled as: OpenGL 3.3 core on the desktop, OpenGL ES 3.0 (WebGL 2) in
// the browser. Each build links one of gl_context_desktop.cpp and _web.cpp.
#pragma once

#include "render/shaders.h"

namespace curbside {

// Sets SDL's context attributes; called before the window's context is made.
void RequestGlContext();
GlslDialect ContextDialect();

}  // namespace curbside
