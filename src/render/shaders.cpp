// SPDX-License-Identifier: MIT
#include "render/shaders.h"

#include <vector>

namespace curbside {
namespace {

// Faces are flat (low-poly), so a face's light is the same at each of its
// corners: the vertices work it out once for all the face's pixels, which then
// pay for the picture and the fog only. The fog stays with the pixels: a large
// ground triangle's far corners are no guide to the distance in its middle.
constexpr std::string_view kLitVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_uv;
uniform mat4 u_model;
uniform mat3 u_normalMatrix;
uniform mat4 u_viewProjection;
uniform vec4 u_color;
uniform vec3 u_lightDirection;
uniform vec3 u_lightColor;
uniform vec3 u_ambient;
uniform vec3 u_cameraPosition;
uniform float u_unlit;
out vec4 v_color;  // the surface's colour as lit (unlit: as it is), and its opacity
out vec2 v_uv;
out vec3 v_view;   // from the camera, for the fog
#ifdef SHADOW_MAP
// The sun's view is orthographic, so the map's coordinates vary linearly over a
// face and the vertices can work them out for the pixels.
uniform mat4 u_shadowMatrix;
out vec3 v_shadow;
// rgb: what the sun adds where the map lets it through; a: how square the face
// is to the sun.
out vec4 v_sun;
#endif
void main() {
    vec4 world = u_model * vec4(a_position, 1.0);
    v_view = world.xyz - u_cameraPosition;
    float facing = dot(normalize(u_normalMatrix * a_normal), -u_lightDirection);
    vec4 albedo = u_color * a_color;
    vec3 sun = u_lightColor * max(facing, 0.0) * (1.0 - u_unlit);
#ifdef SHADOW_MAP
    v_shadow = (u_shadowMatrix * world).xyz;
    v_sun = vec4(albedo.rgb * sun, facing);
    sun = vec3(0.0);
#endif
    v_color = vec4(albedo.rgb * mix(u_ambient + sun, vec3(1.0), u_unlit), albedo.a);
    // Pictures are stored top row first; a face's v runs upwards.
    v_uv = vec2(a_uv.x, 1.0 - a_uv.y);
    gl_Position = u_viewProjection * world;
}
)";

// The vertex stage has already lit the surface, so this stage adds only texture, shadow and fog.
// Without SHADOW_MAP, v_color holds ambient and sun together; with it, v_color holds ambient alone
// and v_sun the sun's share, scaled here by Sunlight. Faces turned from the sun skip the look-up,
// as their v_sun.rgb is zero anyway. The depth bias grows as a face tilts away: 0.0008 at facing
// 1, 0.0020 at facing 0.2. In full shadow, 0.05 from the map's edge, fade is 0.5 and the sun keeps
// 0.65. Fog comes last and leaves opacity alone.
constexpr std::string_view kLitFragment = R"(
in vec4 v_color;
in vec2 v_uv;
in vec3 v_view;
uniform sampler2D u_texture;
uniform vec3 u_fogColor;
uniform vec2 u_fogRange;  // where the fog starts, and 1 / its depth (0: no fog)
layout(location = 0) out vec4 fragColor;
#ifdef SHADOW_MAP
in vec3 v_shadow;
in vec4 v_sun;
uniform sampler2DShadow u_shadowMap;
// How much of the sun reaches this point by the shadow map, fading out
// towards the edge of the square it covers.
float Sunlight(float facing) {
    if (facing <= 0.0) return 1.0;
    vec3 c = v_shadow;
    vec2 edge = min(c.xy, 1.0 - c.xy);
    float fade = clamp(min(edge.x, edge.y) * 10.0, 0.0, 1.0);
    if (fade <= 0.0 || c.z >= 1.0) return 1.0;
    float ref = c.z - 0.0008 - 0.0015 * (1.0 - facing);
    // One filtered look-up: the sampler blends the depth tests of four texels.
    float lit = texture(u_shadowMap, vec3(c.xy, ref));
    // The sky still lights what the sun misses, so a shadow is never black.
    return mix(1.0, 0.3 + 0.7 * lit, fade);
}
#endif
void main() {
    vec4 texel = texture(u_texture, v_uv);
    vec3 lit = v_color.rgb;
#ifdef SHADOW_MAP
    lit += v_sun.rgb * Sunlight(v_sun.a);
#endif
    lit *= texel.rgb;
    float fog = clamp((length(v_view) - u_fogRange.x) * u_fogRange.y, 0.0, 1.0);
    fragColor = vec4(mix(lit, u_fogColor, fog), v_color.a * texel.a);
}
)";

// One triangle that covers the viewport; each pixel's view ray picks the colour.
constexpr std::string_view kSkyVertex = R"(
uniform vec3 u_right;
uniform vec3 u_up;
uniform vec3 u_forward;
out vec3 v_ray;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    v_ray = u_forward + p.x * u_right + p.y * u_up;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

constexpr std::string_view kSkyFragment = R"(
in vec3 v_ray;
uniform vec3 u_top;
uniform vec3 u_horizon;
uniform vec3 u_ground;
uniform vec3 u_sun;  // towards the sun; zero without one
layout(location = 0) out vec4 fragColor;
void main() {
    vec3 ray = normalize(v_ray);
    float h = ray.y;
    vec3 c = h >= 0.0 ? mix(u_horizon, u_top, pow(h, 0.6)) : mix(u_horizon, u_ground, min(-h * 6.0, 1.0));
    // The sun's disc and a warm glow round it, above the horizon only.
    float toSun = max(dot(ray, u_sun), 0.0) * step(0.0, h);
    float glow = toSun * toSun;
    glow *= glow;
    glow = glow * glow * glow;  // to the 12th, in multiplications: cheaper than pow
    c += vec3(1.0, 0.95, 0.8) * (smoothstep(0.9994, 0.9997, toSun) + 0.25 * glow);
    fragColor = vec4(min(c, vec3(1.0)), 1.0);
}
)";

// A picture over the whole viewport, filtered by its sampler: the 3D view drawn
// at a lower resolution, stretched over the screen.
constexpr std::string_view kStretchVertex = R"(
out vec2 v_uv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    v_uv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The triangle's corners have v_uv (0,0), (2,0) and (0,2), but everything beyond 1 lies outside
// the viewport and is clipped, so the picture is read over 0..1 exactly once. Its alpha is copied
// too.
constexpr std::string_view kStretchFragment = R"(
in vec2 v_uv;
uniform sampler2D u_texture;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = texture(u_texture, v_uv);
}
)";

// The interface's quads, already placed on the screen, each with its
// element's rect in the element's own units (`a_shape`, with `a_local` the
// point there): the rect rounds its corners, cuts its fill and clips texts.
// `a_style`: corner radius, pixels per unit, fill amount, fill kind (method * 4
// + origin; method 0 unfilled, 1 horizontal, 2 vertical, 3 radial).
constexpr std::string_view kUiVertex = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec2 a_local;
layout(location = 3) in vec4 a_shape;
layout(location = 4) in vec4 a_style;
layout(location = 5) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_local;
out vec2 v_uv;
out vec4 v_color;
flat out vec4 v_shape;
flat out vec4 v_style;
void main() {
    v_local = a_local;
    v_uv = a_uv;
    v_color = a_color;
    v_shape = a_shape;
    v_style = a_style;
    gl_Position = vec4(a_position / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The fill is tested first, in fractions f of the rect, and then the rounded edge is cut by a
// signed distance, negative inside. Kind 13 unpacks to method 3, origin 1. A radial fill from the
// top (origin 2) with amount 0.25 keeps the quarter between top and right. An amount of 0 draws
// nothing, even for method 0. The radius is held to half the shorter side, so 30 on a 100 x 40
// rect becomes 20. Distance times pixels per unit gives an edge one pixel wide: coverage is 0.5 on
// the outline and 1 from half a pixel inside.
constexpr std::string_view kUiFragment = R"(
in vec2 v_local;
in vec2 v_uv;
in vec4 v_color;
flat in vec4 v_shape;
flat in vec4 v_style;
uniform sampler2D u_texture;
layout(location = 0) out vec4 fragColor;
const float PI = 3.14159265;
bool Filled(vec2 f, int method, int origin, float amount) {
    if (method == 1) {
        return origin == 0 ? f.x <= amount : f.x >= 1.0 - amount;
    }
    if (method == 2) {
        return origin == 0 ? f.y <= amount : f.y >= 1.0 - amount;
    }
    if (method == 3) {
        // Clockwise from the origin side: 0 bottom, 1 right, 2 top, 3 left.
        vec2 d = f - 0.5;
        float start = origin == 0 ? -0.5 * PI : origin == 1 ? 0.0 : origin == 2 ? 0.5 * PI : PI;
        float a = mod(start - atan(d.y, d.x), 2.0 * PI);
        return a <= amount * 2.0 * PI;
    }
    return true;
}
void main() {
    float amount = v_style.z;
    int kind = int(v_style.w + 0.5);
    vec2 f = (v_local - v_shape.xy) / v_shape.zw;
    if (amount <= 0.0 || !Filled(f, kind / 4, kind - (kind / 4) * 4, amount)) discard;
    vec2 halfSize = v_shape.zw * 0.5;
    float r = min(v_style.x, min(halfSize.x, halfSize.y));
    vec2 q = abs(v_local - v_shape.xy - halfSize) - (halfSize - vec2(r));
    float dist = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    float coverage = clamp(0.5 - dist * v_style.y, 0.0, 1.0);
    vec4 c = v_color * texture(u_texture, v_uv);
    fragColor = vec4(c.rgb, c.a * coverage);
}
)";

// The order matters: u_model places the shape in the world, u_shadow works on that world position,
// and only then does the camera's matrix apply. The brackets keep this to three matrix-by-vector
// products per vertex instead of multiplying whole matrices.
constexpr std::string_view kShadowVertex = R"(
layout(location = 0) in vec3 a_position;
uniform mat4 u_model;
uniform mat4 u_shadow;
uniform mat4 u_viewProjection;
void main() {
    gl_Position = u_viewProjection * (u_shadow * (u_model * vec4(a_position, 1.0)));
}
)";

// The colour goes out with its own alpha and takes no texture, light or fog, so how dark a shadow
// looks depends on u_color and the blending the caller has set.
constexpr std::string_view kShadowFragment = R"(
uniform vec4 u_color;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = u_color;
}
)";

// Particles and skid marks: coloured quads already placed in the world. A
// particle is a soft disc (u_round 1); a skid mark keeps its strip (0).
constexpr std::string_view kEffectsVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec4 a_color;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_viewProjection;
out vec4 v_color;
out vec2 v_uv;
void main() {
    v_color = a_color;
    v_uv = a_uv;
    gl_Position = u_viewProjection * vec4(a_position, 1.0);
}
)";

// With u_round 1 the opacity falls as the square of 1 - r2: full at v_uv (0,0), 0.5625 of it at
// half the radius, nothing from radius 1 outwards, where the pixel is discarded. With u_round 0
// the mix yields 1 everywhere, so v_uv has no effect and the quad keeps its colour's own alpha.
constexpr std::string_view kEffectsFragment = R"(
in vec4 v_color;
in vec2 v_uv;
uniform float u_round;
layout(location = 0) out vec4 fragColor;
void main() {
    float r2 = dot(v_uv, v_uv);
    float soft = mix(1.0, clamp(1.0 - r2, 0.0, 1.0), u_round);
    if (soft <= 0.0) discard;
    fragColor = vec4(v_color.rgb, v_color.a * soft * soft);
}
)";

const ShaderSources kLit{"lit", kLitVertex, kLitFragment, ""};
// Build passes the define to both stages. They have to agree on it, since v_shadow and v_sun are
// written by one and read by the other.
const ShaderSources kLitShadowMap{"lit with shadow map", kLitVertex, kLitFragment,
                                  "#define SHADOW_MAP\n"};
const ShaderSources kEffects{"effects", kEffectsVertex, kEffectsFragment, ""};
const ShaderSources kSky{"sky", kSkyVertex, kSkyFragment, ""};
const ShaderSources kStretch{"stretch", kStretchVertex, kStretchFragment, ""};
const ShaderSources kUi{"ui", kUiVertex, kUiFragment, ""};
const ShaderSources kShadow{"shadow", kShadowVertex, kShadowFragment, ""};
// A new program has to be entered here as well, before the nullptr, or a walk over AllShaders will
// miss it.
const ShaderSources* const kAll[] = {&kLit, &kLitShadowMap, &kSky,     &kStretch,
                                     &kUi,  &kShadow,       &kEffects, nullptr};

// Returns a shader object the caller has to delete, or 0 with the stage and the driver's log in
// `error`. On success `error` is left untouched.
GLuint Compile(GLenum stage, const std::string& source, std::string& error) {
    GLuint s = gl.CreateShader(stage);
    const char* text = source.c_str();
    gl.ShaderSource(s, 1, &text, nullptr);
    gl.CompileShader(s);
    GLint ok = 0;
    gl.GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        gl.GetShaderiv(s, GL_INFO_LOG_LENGTH, &length);
        // At least one zeroed character, so that a driver reporting a log length of 0 still leaves
        // a valid empty string to append.
        std::vector<char> log(static_cast<size_t>(std::max(length, 1)));
        gl.GetShaderInfoLog(s, static_cast<GLsizei>(log.size()), nullptr, log.data());
        error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                " shader: " + log.data();
        // A shader that failed to compile still exists as an object and would leak without this.
        gl.DeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

// These accessors return references to constants that live as long as the program, so callers may
// keep the addresses.
const ShaderSources& LitShader() { return kLit; }
const ShaderSources& LitShadowMapShader() { return kLitShadowMap; }
const ShaderSources& SkyShader() { return kSky; }
const ShaderSources& StretchShader() { return kStretch; }
const ShaderSources& UiShader() { return kUi; }
const ShaderSources& ShadowShader() { return kShadow; }
const ShaderSources& EffectsShader() { return kEffects; }
const ShaderSources* const* AllShaders() { return kAll; }

// GLSL wants #version ahead of everything but comments and blank space, so the header goes first,
// then the defines, then the body they switch. ES fragment shaders have no default precision for
// float, and sampler2DShadow has none in either stage, hence the extra lines there.
std::string WithHeader(std::string_view body, GlslDialect dialect, std::string_view defines) {
    std::string header = dialect == GlslDialect::Desktop330
                             ? "#version 330 core\n"
                             : "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                               "precision highp sampler2DShadow;\n";
    return header + std::string(defines) + std::string(body);
}

// The entry point is tested as well as the id, so destruction makes no call through a null pointer
// when the GL functions are not loaded.
ShaderProgram::~ShaderProgram() {
    if (program_ && gl.DeleteProgram) gl.DeleteProgram(program_);
}

// Compiles both stages, links them and only then replaces the program held so far, so a failed
// Build leaves the earlier one usable. Messages are prefixed with the program's name, as in "lit
// vertex shader: ...". On success the new program is left in use.
bool ShaderProgram::Build(const ShaderSources& sources, GlslDialect dialect, std::string& error) {
    GLuint vs =
        Compile(GL_VERTEX_SHADER, WithHeader(sources.vertex, dialect, sources.defines), error);
    if (!vs) {
        error = std::string(sources.name) + " " + error;
        return false;
    }
    GLuint fs =
        Compile(GL_FRAGMENT_SHADER, WithHeader(sources.fragment, dialect, sources.defines), error);
    if (!fs) {
        // The vertex shader has compiled by now and no program owns it yet, so this early return
        // has to free it.
        gl.DeleteShader(vs);
        error = std::string(sources.name) + " " + error;
        return false;
    }
    GLuint p = gl.CreateProgram();
    gl.AttachShader(p, vs);
    gl.AttachShader(p, fs);
    gl.LinkProgram(p);
    // Deleting an attached shader only marks it: GL frees it once the program it is attached to is
    // gone. Doing it before the link check covers success and failure alike.
    gl.DeleteShader(vs);
    gl.DeleteShader(fs);
    GLint ok = 0;
    gl.GetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        // Zeroed, so it reads as an empty string if the driver writes nothing; a longer log is cut
        // to fit.
        char log[2048] = {};
        gl.GetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string(sources.name) + " program: " + log;
        gl.DeleteProgram(p);
        return false;
    }
    // Locations looked up in the old program mean nothing in the new one, so they have to be
    // fetched again after a rebuild.
    if (program_) gl.DeleteProgram(program_);
    program_ = p;
    // Uniform1i writes to the program in use, so this has to come before the sampler is set.
    // Programs without u_texture, such as kSky and kShadow, report -1 and are skipped.
    gl.UseProgram(p);
    // Every program samples unit 0.
    if (GLint t = gl.GetUniformLocation(p, "u_texture"); t >= 0) gl.Uniform1i(t, 0);
    return true;
}

void ShaderProgram::Use() const { gl.UseProgram(program_); }

// Asks the driver at each call, so callers should keep the result. A name the program lacks, or
// that the linker dropped as unused, gives -1, which the glUniform calls silently ignore.
GLint ShaderProgram::Location(const char* uniform) const {
    return gl.GetUniformLocation(program_, uniform);
}

}  // namespace curbside
