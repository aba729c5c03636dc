/*
 * Compiles and caches the renderer's GLSL programs, one per feature key, turning feature bits into
 * #define lines passed with shared shader sources. Every getter goes through Made. Made compiles a
 * program on its first request, sets its sampler units once, and leaves it current for the caller.
 * Release destroys the programs in the current context; ContextLost first forgets each program's
 * GL objects, since their context is already gone.
 */
#include "gl/Programs.h"
#include <string>

#include "gl/GlCore.h"
#include "gl/GlslSources.h"

namespace vexlan {

namespace {

std::string Defines(uint32_t features,
                    const std::initializer_list<std::pair<uint32_t, const char*>>& names) {
    std::string defines;
    // One line is written per set bit, in the list's order: features 1|32 with the level list give
    // PRIMARY, then LIGHTMAP.
    for (const auto& [bit, name] : names)
        if (features & bit)
            defines += std::string("#define ") + name + "\n";
    return defines;
}

void NoUnits(const CGlslProgram&) {}

void TexturedUnits(const CGlslProgram& program) {
    program.Set("uBase", kBaseUnit);
}

void LitLevelUnits(const CGlslProgram& program) {
    program.Set("uBase", kBaseUnit);
    program.Set("uPrimary", kPrimaryDetailUnit);
    program.Set("uSecondary", kSecondaryDetailUnit);
    program.Set("uMicro", kMicroDetailUnit);
    program.Set("uBump", kBumpUnit);
    program.Set("uLightmap", kLightmapUnit);
}

void LitModelUnits(const CGlslProgram& program) {
    program.Set("uBase", kBaseUnit);
    program.Set("uDetail", kModelDetailUnit);
}

} // namespace

const CGlslProgram& CPrograms::Made(std::unique_ptr<CGlslProgram>& slot, const char* vertex,
                                    const char* fragment, const std::string& defines,
                                    void (*units)(const CGlslProgram&)) {
    // A failed compile still fills the slot, so the failure is logged once and the program is not
    // compiled again.
    if (!slot) {
        slot = std::make_unique<CGlslProgram>(vertex, fragment, defines);
        if (!slot->Usable()) {
            log_.Print("A drawing program of the 3D view does not compile: " + slot->Log() + "\n",
                       Tone::Failure);
        } else {
            // Sampler units are set only once, after a good compile, with the program made current
            // first.
            slot->Use();
            units(*slot);
        }
    }
    // Made leaves the program current on every call, the first one or not.
    slot->Use();
    return *slot;
}

namespace {
constexpr const char* kInstanced = "#define INSTANCED\n";
// This is bit 12, above the detail function in bits 8 and 9, so instanced model programs get a key
// of their own.
constexpr uint32_t kInstancedModel = 0x1000; // beside the features and the function
} // namespace

const CGlslProgram& CPrograms::Colour(bool instanced) {
    // The bool picks one of two slots, so each program has a plain variant and an instanced one.
    return Made(colour_[instanced], glsl::kColourVertex, glsl::kColourFragment,
                instanced ? kInstanced : "", NoUnits);
}

const CGlslProgram& CPrograms::Textured(bool instanced) {
    return Made(textured_[instanced], glsl::kTexturedVertex, glsl::kTexturedFragment,
                instanced ? kInstanced : "", TexturedUnits);
}

const CGlslProgram& CPrograms::LitLevel(uint32_t features) {
    // The key is the whole feature word, functions included. For example, kLitPrimary |
    // kLitLightmap | LitLevelFunctions(1, 2) is 2337 and defines PRIMARY, LIGHTMAP,
    // DETAIL_FUNCTION 1 and MICRO_FUNCTION 2.
    const std::string defines = Defines(features, {{kLitPrimary, "PRIMARY"},
                                                   {kLitSecondary, "SECONDARY"},
                                                   {kLitMicro, "MICRO"},
                                                   {kLitBlended, "BLENDED"},
                                                   {kLitAlphaTest, "ALPHA_TEST"},
                                                   {kLitLightmap, "LIGHTMAP"}}) +
                                "#define DETAIL_FUNCTION " + std::to_string(features >> 8 & 3) +
                                "\n#define MICRO_FUNCTION " + std::to_string(features >> 10 & 3) +
                                "\n";
    return Made(litLevel_[features], glsl::kLitLevelVertex, glsl::kLitLevelFragment, defines,
                LitLevelUnits);
}

const CGlslProgram& CPrograms::LitModel(uint32_t features, bool instanced) {
    // The bit is set on the local copy, so the instanced variant caches under its own key and the
    // caller's value is unchanged.
    if (instanced)
        features |= kInstancedModel;
    const std::string defines = Defines(features, {{kModelAlphaTest, "ALPHA_TEST"},
                                                   {kModelDetail, "DETAIL"},
                                                   {kInstancedModel, "INSTANCED"}}) +
                                "#define DETAIL_FUNCTION " + std::to_string(features >> 8 & 3) +
                                "\n";
    return Made(litModel_[features], glsl::kLitModelVertex, glsl::kLitModelFragment, defines,
                LitModelUnits);
}

void CPrograms::Release() {
    // Resetting destroys each program while the current context can take its objects back.
    for (auto& program : colour_)
        program.reset();
    for (auto& program : textured_)
        program.reset();
    litLevel_.clear();
    litModel_.clear();
}

void CPrograms::ContextLost() {
    // Each program forgets its objects before it is reset, because the context that held them has
    // already gone.
    auto forget = [](std::unique_ptr<CGlslProgram>& program) {
        if (program)
            program->Forget();
        program.reset();
    };
    for (auto& program : colour_)
        forget(program);
    for (auto& program : textured_)
        forget(program);
    for (auto& [key, program] : litLevel_)
        forget(program);
    for (auto& [key, program] : litModel_)
        forget(program);
    litLevel_.clear();
    litModel_.clear();
}

} // namespace vexlan
