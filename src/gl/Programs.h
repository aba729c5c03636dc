#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "common/LogSink.h"
#include "gl/GlslProgram.h"

namespace vexlan {

// The texture units the Lit programs read their maps from.
enum TextureUnit : int {
    kBaseUnit = 0,
    kPrimaryDetailUnit = 1,
    kSecondaryDetailUnit = 2,
    kMicroDetailUnit = 3,
    kBumpUnit = 4,
    kLightmapUnit = 5,
    kModelDetailUnit = 1,
};

// What a Lit level program is compiled for: the maps a material has, as bits.
enum LitLevelFeature : uint32_t {
    kLitPrimary = 1,
    kLitSecondary = 2,
    kLitMicro = 4,
    kLitBlended = 8,
    kLitAlphaTest = 16,
    kLitLightmap = 32,
};
// The detail and micro detail functions (0 to 2) of a Lit level program, beside its features.
constexpr uint32_t LitLevelFunctions(uint32_t detail, uint32_t micro) {
    return detail << 8 | micro << 10;
}
// The same for a Lit model program.
enum LitModelFeature : uint32_t {
    kModelAlphaTest = 1,
    kModelDetail = 2,
};
// The detail function (0 to 2) of a Lit model program, beside its features.
constexpr uint32_t LitModelFunction(uint32_t detail) {
    return detail << 8;
}

// The renderer's GLSL programs in one GL context, each compiled the first time it is asked for.
// A program that does not compile says so once in `log` and stays empty (nothing is drawn with
// it).
class CPrograms {
public:
    explicit CPrograms(ILogSink& log) : log_(log) {}

    // `instanced`: the variant that places each instance by its own world matrix (and, for the
    // colour program, colours and shades it by its own).
    const CGlslProgram& Colour(bool instanced = false);
    const CGlslProgram& Textured(bool instanced = false);
    const CGlslProgram& LitLevel(uint32_t features);
    const CGlslProgram& LitModel(uint32_t features, bool instanced = false);
    // The GL context went away with the programs.
    void ContextLost();
    // Gives the programs back to the current context.
    void Release();

private:
    const CGlslProgram& Made(std::unique_ptr<CGlslProgram>& slot, const char* vertex,
                             const char* fragment, const std::string& defines,
                             void (*units)(const CGlslProgram&));

    ILogSink& log_;
    std::unique_ptr<CGlslProgram> colour_[2];
    std::unique_ptr<CGlslProgram> textured_[2];
    std::map<uint32_t, std::unique_ptr<CGlslProgram>> litLevel_;
    std::map<uint32_t, std::unique_ptr<CGlslProgram>> litModel_;
};

} // namespace vexlan
