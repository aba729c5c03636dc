#include "gl/GlslSources.h"

namespace vexlan::glsl {

const char* const kColourVertex = R"(
uniform mat4 uMvp;
uniform vec3 uColour;
uniform vec3 uFaceShades;
uniform int uShaded;
in vec3 aPosition;
in vec3 aFace;
flat out vec3 vColour;
void main() {
    gl_Position = uMvp * vec4(aPosition, 1.0);
    vColour = uShaded != 0 ? uColour * dot(aFace, uFaceShades) : uColour;
}
)";

const char* const kColourFragment = R"(
flat in vec3 vColour;
out vec4 fColour;
void main() {
    fColour = vec4(vColour, 1.0);
}
)";

const char* const kTexturedVertex = R"(
uniform mat4 uMvp;
uniform vec2 uTexScale;
in vec3 aPosition;
in vec2 aTexCoord;
out vec2 vTexCoord;
void main() {
    gl_Position = uMvp * vec4(aPosition, 1.0);
    vTexCoord = aTexCoord * uTexScale;
}
)";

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
uniform int uDetailFunction;
uniform int uMicroFunction;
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
    vec3 primary = Neutral(uDetailFunction);
#endif
#ifdef SECONDARY
    vec3 secondary = texture(uSecondary, vTexCoord * uSecondaryScale).rgb;
#else
    vec3 secondary = Neutral(uDetailFunction);
#endif
    colour = Detail(uDetailFunction, colour, mix(secondary, primary, base.a));
#else
#ifdef PRIMARY
    colour = Detail(uDetailFunction, colour, texture(uPrimary, vTexCoord * uPrimaryScale).rgb);
#endif
#ifdef SECONDARY
    colour = Detail(uDetailFunction, colour,
                    texture(uSecondary, vTexCoord * uSecondaryScale).rgb);
#endif
#endif
#ifdef MICRO
    colour = Detail(uMicroFunction, colour, texture(uMicro, vTexCoord * uMicroScale).rgb);
#endif
#ifdef LIGHTMAP
    colour *= texture(uLightmap, vLightmapCoord).rgb;
#endif
    fColour = vec4(colour, base.a);
}
)";

const char* const kLitModelVertex = R"(
uniform mat4 uMvp;
uniform vec2 uTexScale;
in vec3 aPosition;
in vec2 aTexCoord;
out vec2 vTexCoord;
void main() {
    gl_Position = uMvp * vec4(aPosition, 1.0);
    vTexCoord = aTexCoord * uTexScale;
}
)";

const char* const kLitModelFragment = VEXLAN_DETAIL_FUNCTION R"(
uniform sampler2D uBase;
uniform sampler2D uDetail;
uniform vec2 uDetailScale;
uniform int uDetailFunction;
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
    colour = Detail(uDetailFunction, colour, texture(uDetail, vTexCoord * uDetailScale).rgb);
#endif
    fColour = vec4(colour, base.a);
}
)";

} // namespace vexlan::glsl
