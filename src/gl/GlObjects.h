#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

namespace vexlan {

// One GL object name and how to give it back. The object lives in the context that was current
// when it was made; Forget() lets go of the name without deleting it (the context went away with
// its objects).
template <void (*Delete)(uint32_t)> class CGlName {
public:
    CGlName() = default;
    explicit CGlName(uint32_t name) : name_(name) {}
    ~CGlName() { Reset(); }
    CGlName(CGlName&& other) noexcept : name_(std::exchange(other.name_, 0)) {}
    CGlName& operator=(CGlName&& other) noexcept {
        if (this != &other) {
            Reset();
            name_ = std::exchange(other.name_, 0);
        }
        return *this;
    }
    CGlName(const CGlName&) = delete;
    CGlName& operator=(const CGlName&) = delete;

    uint32_t Get() const { return name_; }
    explicit operator bool() const { return name_ != 0; }
    void Reset() {
        if (name_ != 0)
            Delete(name_);
        name_ = 0;
    }
    void Forget() { name_ = 0; }

private:
    uint32_t name_ = 0;
};

void DeleteGlBuffer(uint32_t name);
void DeleteGlVertexArray(uint32_t name);
void DeleteGlProgram(uint32_t name);
void DeleteGlFramebuffer(uint32_t name);
void DeleteGlRenderbuffer(uint32_t name);

using CGlBuffer = CGlName<DeleteGlBuffer>;
using CGlVertexArray = CGlName<DeleteGlVertexArray>;
using CGlProgramName = CGlName<DeleteGlProgram>;
using CGlFramebuffer = CGlName<DeleteGlFramebuffer>;
using CGlRenderbuffer = CGlName<DeleteGlRenderbuffer>;

// A buffer made and filled with `size` bytes of `data`, for drawing from many times (`target` is
// GL_ARRAY_BUFFER or GL_ELEMENT_ARRAY_BUFFER; the element buffer binding belongs to the vertex
// array bound at the time).
CGlBuffer MakeStaticBuffer(uint32_t target, const void* data, size_t size);
CGlVertexArray MakeVertexArray();

} // namespace vexlan
