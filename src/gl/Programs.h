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
// The same for a Lit model program.
enum LitModelFeature : uint32_t {
    kModelAlphaTest = 1,
    kModelDetail = 2,
};

// The renderer's GLSL programs in one GL context, each compiled the first time it is asked for.
// A program that does not compile says so once in `log` and stays empty (nothing is drawn with
// it).
class CPrograms {
public:
    explicit CPrograms(ILogSink& log) : log_(log) {}

    const CGlslProgram& Colour();
    const CGlslProgram& Textured();
    const CGlslProgram& LitLevel(uint32_t features);
    const CGlslProgram& LitModel(uint32_t features);
    // The GL context went away with the programs.
    void ContextLost();
    // Gives the programs back to the current context.
    void Release();

private:
    const CGlslProgram& Made(std::unique_ptr<CGlslProgram>& slot, const char* vertex,
                             const char* fragment, const std::string& defines,
                             void (*units)(const CGlslProgram&));

    ILogSink& log_;
    std::unique_ptr<CGlslProgram> colour_;
    std::unique_ptr<CGlslProgram> textured_;
    std::map<uint32_t, std::unique_ptr<CGlslProgram>> litLevel_;
    std::map<uint32_t, std::unique_ptr<CGlslProgram>> litModel_;
};

} // namespace vexlan
