#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "gl/GlObjects.h"
#include "view/Matrix4.h"

namespace vexlan {

// Where the renderer's programs take their vertex attributes.
enum AttributeSlot : uint32_t {
    kPositionSlot = 0,
    kTexCoordSlot = 1,
    kLightmapCoordSlot = 2,
    kFaceSlot = 3, // a box face's axis, one-hot (solid boxes and marker cubes)
    // Per instance, in instanced draws: the world matrix (four slots), a colour, face shades.
    kWorldSlot = 4,
    kInstanceColourSlot = 8,
    kInstanceShadesSlot = 9,
};

// A GLSL 3.30 core program: a vertex and a fragment shader, linked, with its uniforms looked up
// by name once. A program that does not compile or link is empty; the log says why.
class CGlslProgram {
public:
    // `defines` go before both sources (after the version line): "#define LIGHTMAP\n".
    CGlslProgram(const char* vertex, const char* fragment, const std::string& defines = {});

    bool Usable() const { return static_cast<bool>(program_); }
    const std::string& Log() const { return log_; }
    void Use() const;
    // -1 for a uniform the program does not have (or optimised away): setting it does nothing.
    int Uniform(const char* name) const;
    void Set(const char* name, const Matrix4& value) const;
    void Set(const char* name, Vector3 value) const;
    void Set(const char* name, float x, float y) const;
    void Set(const char* name, float value) const;
    void Set(const char* name, int value) const;
    void Set(const char* name, float x, float y, float z, float w) const;
    // The GL context went away with the program.
    void Forget() { program_.Forget(); }

private:
    CGlProgramName program_;
    std::string log_;
    mutable std::map<std::string, int> uniforms_;
};

} // namespace vexlan
