// SPDX-License-Identifier: MIT
#include <SDL.h>

#include "render/gl_context.h"

namespace curbside {

// Asks SDL for an OpenGL 3.3 core context and names the shader dialect that goes with it; the two
// must agree.
void RequestGlContext() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
}

GlslDialect ContextDialect() { return GlslDialect::Desktop330; }

}  // namespace curbside
