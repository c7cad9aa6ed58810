// SPDX-License-Identifier: MIT
#include <SDL.h>

#include "render/gl_context.h"

namespace curbside {

// SDL's emscripten driver makes a WebGL 2 context for ES 3.0.
void RequestGlContext() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
}

GlslDialect ContextDialect() { return GlslDialect::Es300; }

}  // namespace curbside
