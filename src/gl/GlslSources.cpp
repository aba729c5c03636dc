/*
 * GLSL 3.30 sources for every program the renderer compiles, kept as string constants. None has a
 * version line; CGlslProgram puts the version and its defines in front. Each vertex source that
 * starts with VEXLAN_TRANSFORM places its vertices with PLACE. Compiled without INSTANCED, PLACE
 * uses one uMvp for the draw. Compiled with INSTANCED, it uses each instance's aWorld attribute
 * and then uViewProjection. The two lit fragment sources start with the Detail and Neutral
 * functions, and they read DETAIL_FUNCTION (and, for the level, MICRO_FUNCTION) as integer
 * constants, so those names must be defined for them to compile.
 */
#include "gl/GlslSources.h"

namespace vexlan::glsl {

// Where a vertex goes: by one matrix for the draw, or, drawn instanced, by each instance's world
// matrix (an attribute) after the frame's view and projection.
#define VEXLAN_TRANSFORM                                                                           \
    "#ifdef INSTANCED\n"                                                                           \
    "uniform mat4 uViewProjection;\n"                                                              \
    "in mat4 aWorld;\n"                                                                            \
    "#define PLACE(p) (uViewProjection * (aWorld * (p)))\n"                                        \
    "#else\n"                                                                                      \
    "uniform mat4 uMvp;\n"                                                                         \
    "#define PLACE(p) (uMvp * (p))\n"                                                              \
    "#endif\n"

// With uShaded nonzero, the colour is scaled by dot(aFace, SHADES). Because aFace is one-hot, the
// dot product picks that face axis's shade: aFace (0,1,0) with shades (0.8,0.6,0.4) gives colour
// times 0.6. vColour is flat, so a face keeps one colour across its triangles instead of being
// blended between its vertices.
const char* const kColourVertex = VEXLAN_TRANSFORM R"(
#ifdef INSTANCED
in vec3 aInstanceColour;
in vec3 aInstanceShades;
#define COLOUR aInstanceColour
#define SHADES aInstanceShades
#else
uniform vec3 uColour;
uniform vec3 uFaceShades;
#define COLOUR uColour
#define SHADES uFaceShades
#endif
uniform int uShaded;
in vec3 aPosition;
in vec3 aFace;
flat out vec3 vColour;
void main() {
    gl_Position = PLACE(vec4(aPosition, 1.0));
    vColour = uShaded != 0 ? COLOUR * dot(aFace, SHADES) : COLOUR;
}
)";

// Alpha is always written as 1, so these draws are opaque whatever colour they carry.
const char* const kColourFragment = R"(
flat in vec3 vColour;
out vec4 fColour;
void main() {
    fColour = vec4(vColour, 1.0);
}
)";

// The coordinates are multiplied by uTexScale. GL starts a linked program's uniforms at zero, so
// every draw must set this uniform, or every vertex samples coordinate (0,0).
const char* const kTexturedVertex = VEXLAN_TRANSFORM R"(
uniform vec2 uTexScale;
in vec3 aPosition;
in vec2 aTexCoord;
out vec2 vTexCoord;
void main() {
    gl_Position = PLACE(vec4(aPosition, 1.0));
    vTexCoord = aTexCoord * uTexScale;
}
)";

// The texel is written as it is, alpha included, with no colour or lighting applied.
const char* const kTexturedFragment = R"(
uniform sampler2D uBase;
in vec2 vTexCoord;
out vec4 fColour;
void main() {
    fColour = texture(uBase, vTexCoord);
}
)";

// The detail functions: 0 double biased multiply, 1 multiply, 2 double biased add; each clamped.
#define VEXLAN_DETAIL_FUNCTION                                                                     \
    "vec3 Detail(int function, vec3 base, vec3 detail) {\n"                                        \
    "    if (function == 1)\n"                                                                     \
    "        return clamp(base * detail, 0.0, 1.0);\n"                                             \
    "    if (function == 2)\n"                                                                     \
    "        return clamp(base + 2.0 * detail - 1.0, 0.0, 1.0);\n"                                 \
    "    return clamp(2.0 * base * detail, 0.0, 1.0);\n"                                           \
    "}\n"                                                                                          \
    "// The detail colour a missing map stands for: it leaves the base as it is.\n"                \
    "vec3 Neutral(int function) {\n"                                                               \
    "    return function == 1 ? vec3(1.0) : vec3(0.5);\n"                                          \
    "}\n"

// There is no INSTANCED path here, so only uMvp places vertices. Both sets of coordinates pass
// through unscaled; the fragment stage scales each detail map's coordinates by its own uniform.
const char* const kLitLevelVertex = R"(
uniform mat4 uMvp;
in vec3 aPosition;
in vec2 aTexCoord;
in vec2 aLightmapCoord;
out vec2 vTexCoord;
out vec2 vLightmapCoord;
void main() {
    gl_Position = uMvp * vec4(aPosition, 1.0);
    vTexCoord = aTexCoord;
    vLightmapCoord = aLightmapCoord;
}
)";

// The steps run in a fixed order: a bump-alpha cut, then the base map, the detail maps, the micro
// detail, and last the lightmap multiply. The output alpha stays the base map's. Detail function 0
// with base 0.4 and detail 0.5 gives 2×0.4×0.5 = 0.4, so 0.5 leaves the base unchanged, which is
// why Neutral returns 0.5; a detail of 0.75 would give 0.6. When blended, mix(secondary, primary,
// base.a) takes the primary map at alpha 1 and the secondary at 0. A missing map gives the neutral
// colour, so it fades out rather than darkening the base. When not blended, each present map is
// applied in turn.
const char* const kLitLevelFragment = VEXLAN_DETAIL_FUNCTION R"(
uniform sampler2D uBase;
uniform sampler2D uPrimary;
uniform sampler2D uSecondary;
uniform sampler2D uMicro;
uniform sampler2D uBump;
uniform sampler2D uLightmap;
uniform float uPrimaryScale;
uniform float uSecondaryScale;
uniform float uMicroScale;
uniform float uBumpScale;
// The functions are constants of the program: each material's shader compiles its own.
const int kDetailFunction = DETAIL_FUNCTION;
const int kMicroFunction = MICRO_FUNCTION;
in vec2 vTexCoord;
in vec2 vLightmapCoord;
out vec4 fColour;
void main() {
#ifdef ALPHA_TEST
    // An alpha-tested environment shader keeps what its bump map's alpha covers at one half.
    if (texture(uBump, vTexCoord * uBumpScale).a < 0.5)
        discard;
#endif
    vec4 base = texture(uBase, vTexCoord);
    vec3 colour = base.rgb;
#ifdef BLENDED
    // The base map's alpha chooses the primary detail map (1) or the secondary (0).
#ifdef PRIMARY
    vec3 primary = texture(uPrimary, vTexCoord * uPrimaryScale).rgb;
#else
    vec3 primary = Neutral(kDetailFunction);
#endif
#ifdef SECONDARY
    vec3 secondary = texture(uSecondary, vTexCoord * uSecondaryScale).rgb;
#else
    vec3 secondary = Neutral(kDetailFunction);
#endif
    colour = Detail(kDetailFunction, colour, mix(secondary, primary, base.a));
#else
#ifdef PRIMARY
    colour = Detail(kDetailFunction, colour, texture(uPrimary, vTexCoord * uPrimaryScale).rgb);
#endif
#ifdef SECONDARY
    colour = Detail(kDetailFunction, colour,
                    texture(uSecondary, vTexCoord * uSecondaryScale).rgb);
#endif
#endif
#ifdef MICRO
    colour = Detail(kMicroFunction, colour, texture(uMicro, vTexCoord * uMicroScale).rgb);
#endif
#ifdef LIGHTMAP
    colour *= texture(uLightmap, vLightmapCoord).rgb;
#endif
    fColour = vec4(colour, base.a);
}
)";

// The same placing and coordinates as the Textured mode's.
const char* const kLitModelVertex = kTexturedVertex;

// Unlike the level program, the alpha test cuts by the base map's own alpha, not by a bump map.
// The detail coordinates are scaled by a vec2, so u and v can differ.
const char* const kLitModelFragment = VEXLAN_DETAIL_FUNCTION R"(
uniform sampler2D uBase;
uniform sampler2D uDetail;
uniform vec2 uDetailScale;
const int kDetailFunction = DETAIL_FUNCTION;
in vec2 vTexCoord;
out vec4 fColour;
void main() {
    vec4 base = texture(uBase, vTexCoord);
#ifdef ALPHA_TEST
    if (base.a < 0.5)
        discard;
#endif
    vec3 colour = base.rgb;
#ifdef DETAIL
    colour = Detail(kDetailFunction, colour, texture(uDetail, vTexCoord * uDetailScale).rgb);
#endif
    fColour = vec4(colour, base.a);
}
)";

} // namespace vexlan::glsl
