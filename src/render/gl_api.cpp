// SPDX-License-Identifier: MIT
#include "render/gl_api.h"

#include <SDL.h>

namespace curbside {

GlApi gl;

bool GlApi::Load(std::string& error) {
    // name is the member being filled in: it cannot be put in parentheses.
    // NOLINTBEGIN(bugprone-macro-parentheses)
#define CURBSIDE_GL_LOAD(name)                                                  \
    name = reinterpret_cast<decltype(name)>(SDL_GL_GetProcAddress("gl" #name)); \
    if (!name) {                                                                \
        error = "the OpenGL driver has no gl" #name;                            \
        return false;                                                           \
    }
    // NOLINTEND(bugprone-macro-parentheses)
    CURBSIDE_GL_FUNCTIONS(CURBSIDE_GL_LOAD)
#undef CURBSIDE_GL_LOAD
    return true;
}

}  // namespace curbside
