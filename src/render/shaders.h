// SPDX-License-Identifier: MIT
// The renderer's GLSL programs. Each is written once in the common subset of
// GLSL 3.30 core and GLSL ES 3.00; only the first lines (version and default
// precision) differ between desktop and phone builds.
#pragma once

#include <string>
#include <string_view>

#include "render/gl_api.h"

namespace curbside {

enum class GlslDialect { Desktop330, Es300 };

struct ShaderSources {
    const char* name;
    std::string_view vertex;
    std::string_view fragment;
    std::string_view defines;  // lines after the header: a variant of the same sources
};

// Lit, fogged geometry (and the same shaded by the sun's shadow map); the sky
// gradient; a picture stretched over the viewport; user interface quads; flat
// shadows; particles and skid marks.
const ShaderSources& LitShader();
const ShaderSources& LitShadowMapShader();
const ShaderSources& SkyShader();
const ShaderSources& StretchShader();
const ShaderSources& UiShader();
const ShaderSources& ShadowShader();
const ShaderSources& EffectsShader();
const ShaderSources* const* AllShaders();  // null-terminated

std::string WithHeader(std::string_view body, GlslDialect dialect, std::string_view defines = {});

// A compiled and linked program. Uniform locations are looked up by name once.
class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // False with the compiler's or linker's message in `error`.
    bool Build(const ShaderSources& sources, GlslDialect dialect, std::string& error);
    void Use() const;
    GLint Location(const char* uniform) const;
    GLuint Id() const { return program_; }

private:
    GLuint program_ = 0;
};

}  // namespace curbside
