#include "gl/Programs.h"

#include "gl/GlCore.h"
#include "gl/GlslSources.h"

namespace vexlan {

namespace {

std::string Defines(uint32_t features,
                    const std::initializer_list<std::pair<uint32_t, const char*>>& names) {
    std::string defines;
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
    if (!slot) {
        slot = std::make_unique<CGlslProgram>(vertex, fragment, defines);
        if (!slot->Usable()) {
            log_.Print("A drawing program of the 3D view does not compile: " + slot->Log() + "\n",
                       Tone::Failure);
        } else {
            slot->Use();
            units(*slot);
        }
    }
    slot->Use();
    return *slot;
}

const CGlslProgram& CPrograms::Colour() {
    return Made(colour_, glsl::kColourVertex, glsl::kColourFragment, {}, NoUnits);
}

const CGlslProgram& CPrograms::Textured() {
    return Made(textured_, glsl::kTexturedVertex, glsl::kTexturedFragment, {}, TexturedUnits);
}

const CGlslProgram& CPrograms::LitLevel(uint32_t features) {
    const std::string defines = Defines(features, {{kLitPrimary, "PRIMARY"},
                                                   {kLitSecondary, "SECONDARY"},
                                                   {kLitMicro, "MICRO"},
                                                   {kLitBlended, "BLENDED"},
                                                   {kLitAlphaTest, "ALPHA_TEST"},
                                                   {kLitLightmap, "LIGHTMAP"}});
    return Made(litLevel_[features], glsl::kLitLevelVertex, glsl::kLitLevelFragment, defines,
                LitLevelUnits);
}

const CGlslProgram& CPrograms::LitModel(uint32_t features) {
    const std::string defines =
        Defines(features, {{kModelAlphaTest, "ALPHA_TEST"}, {kModelDetail, "DETAIL"}});
    return Made(litModel_[features], glsl::kLitModelVertex, glsl::kLitModelFragment, defines,
                LitModelUnits);
}

void CPrograms::Release() {
    colour_.reset();
    textured_.reset();
    litLevel_.clear();
    litModel_.clear();
}

void CPrograms::ContextLost() {
    auto forget = [](std::unique_ptr<CGlslProgram>& program) {
        if (program)
            program->Forget();
        program.reset();
    };
    forget(colour_);
    forget(textured_);
    for (auto& [key, program] : litLevel_)
        forget(program);
    for (auto& [key, program] : litModel_)
        forget(program);
    litLevel_.clear();
    litModel_.clear();
}

} // namespace vexlan
