/*
 * Makes a desktop OpenGL context with no window through EGL's surfaceless Mesa platform, and
 * renders into an off-screen framebuffer made of an RGBA8 colour renderbuffer and a 16-bit depth
 * renderbuffer. Create must run first: it initialises the display, makes the context current, then
 * loads the framebuffer entry points and builds the framebuffer through Resize. Resize replaces
 * the framebuffer, and ReadPixels copies it back with the rows flipped. Any failed step in Create
 * returns an Unavailable outcome that names the step. The display and context are stored as soon
 * as they exist, so the destructor releases whatever a partial Create left behind.
 */
#include "gl/HeadlessGl.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>
#include <cstring>

namespace vexlan {

namespace {

// Framebuffer objects are not part of GL 1.1; their entry points come from EGL.
struct FramebufferApi {
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
    PFNGLGENRENDERBUFFERSPROC genRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC bindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;

    // Looks up all nine pointers on every call, and returns true only when each of them resolved.
    // Create calls it only after its context is current.
    bool Load() {
        auto get = [](const char* name) { return eglGetProcAddress(name); };
        genFramebuffers = reinterpret_cast<PFNGLGENFRAMEBUFFERSPROC>(get("glGenFramebuffers"));
        deleteFramebuffers =
            reinterpret_cast<PFNGLDELETEFRAMEBUFFERSPROC>(get("glDeleteFramebuffers"));
        bindFramebuffer = reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(get("glBindFramebuffer"));
        genRenderbuffers = reinterpret_cast<PFNGLGENRENDERBUFFERSPROC>(get("glGenRenderbuffers"));
        deleteRenderbuffers =
            reinterpret_cast<PFNGLDELETERENDERBUFFERSPROC>(get("glDeleteRenderbuffers"));
        bindRenderbuffer = reinterpret_cast<PFNGLBINDRENDERBUFFERPROC>(get("glBindRenderbuffer"));
        renderbufferStorage =
            reinterpret_cast<PFNGLRENDERBUFFERSTORAGEPROC>(get("glRenderbufferStorage"));
        framebufferRenderbuffer =
            reinterpret_cast<PFNGLFRAMEBUFFERRENDERBUFFERPROC>(get("glFramebufferRenderbuffer"));
        checkFramebufferStatus =
            reinterpret_cast<PFNGLCHECKFRAMEBUFFERSTATUSPROC>(get("glCheckFramebufferStatus"));
        return genFramebuffers && deleteFramebuffers && bindFramebuffer && genRenderbuffers &&
               deleteRenderbuffers && bindRenderbuffer && renderbufferStorage &&
               framebufferRenderbuffer && checkFramebufferStatus;
    }
};

// One table serves the whole process. Every Create reloads it, so every instance uses the most
// recent lookup.
FramebufferApi& Fbo() {
    static FramebufferApi api; // entry points of the one GL library, looked up once
    return api;
}

} // namespace

// Does nothing when Create never got a display. Otherwise the framebuffer is deleted while the
// context is still current, then the context is released from this thread and destroyed.
CHeadlessGl::~CHeadlessGl() {
    if (display_ == nullptr)
        return;
    DestroyFramebuffer();
    EGLDisplay display = static_cast<EGLDisplay>(display_);
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context_ != nullptr)
        eglDestroyContext(display, static_cast<EGLContext>(context_));
    // The display is the process's one surfaceless display, shared by every context made on it;
    // it stays initialised until the process ends.
}

namespace {
// Wraps a short description of what was missing in a failed outcome of kind Unavailable.
Outcome Missing(const char* what) {
    return Outcome::Failed(Notice(OutcomeKind::Unavailable).Saying(what));
}
} // namespace

Outcome CHeadlessGl::Create(int width, int height) {
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr)
        return Missing("EGL has no platform displays");
    EGLDisplay display =
        getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr))
        return Missing("no surfaceless EGL display");
    display_ = display;
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    // The number of matching configs is stored in `configs`; when none matched, the context at the
    // next step is made without any config.
    eglChooseConfig(display, configAttributes, &config, 1, &configs);
    if (!eglBindAPI(EGL_OPENGL_API))
        return Missing("EGL cannot bind desktop OpenGL");
    const EGLint contextAttributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                        EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
    // EGL_NO_CONFIG_KHR is used when no config matched. That works because the context never draws
    // to an EGL surface, only to its own framebuffer object.
    EGLContext context = eglCreateContext(display, configs > 0 ? config : EGL_NO_CONFIG_KHR,
                                          EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT)
        return Missing("no compatibility-profile OpenGL context");
    context_ = context;
    // Both surfaces are EGL_NO_SURFACE: with the surfaceless platform, all drawing goes to the
    // framebuffer object built next.
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context))
        return Missing("the OpenGL context cannot be made current");
    if (!Fbo().Load())
        return Missing("OpenGL has no framebuffer objects");
    if (!Resize(width, height))
        return Missing("no framebuffer of that size");
    return Outcome::Ok();
}

// Deletes any earlier framebuffer and builds a new colour-plus-depth framebuffer, leaving it bound
// so later draws land in it. The size and viewport are recorded before the completeness check, so
// a false result still leaves Width and Height at the requested size.
bool CHeadlessGl::Resize(int width, int height) {
    DestroyFramebuffer();
    FramebufferApi& fbo = Fbo();
    fbo.genFramebuffers(1, &framebuffer_);
    fbo.bindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    fbo.genRenderbuffers(1, &colour_);
    fbo.bindRenderbuffer(GL_RENDERBUFFER, colour_);
    fbo.renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    fbo.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    fbo.genRenderbuffers(1, &depth_);
    fbo.bindRenderbuffer(GL_RENDERBUFFER, depth_);
    fbo.renderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
    fbo.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    width_ = width;
    height_ = height;
    glViewport(0, 0, width, height);
    return fbo.checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// Does nothing when no framebuffer exists. The default framebuffer is bound before the deletions,
// and the names are zeroed afterwards, so a second call is harmless.
void CHeadlessGl::DestroyFramebuffer() {
    if (framebuffer_ == 0)
        return;
    FramebufferApi& fbo = Fbo();
    fbo.bindFramebuffer(GL_FRAMEBUFFER, 0);
    fbo.deleteFramebuffers(1, &framebuffer_);
    fbo.deleteRenderbuffers(1, &colour_);
    fbo.deleteRenderbuffers(1, &depth_);
    framebuffer_ = colour_ = depth_ = 0;
}

// glFinish waits for the draws to end before the read. Pack alignment 1 keeps each row exactly
// width×4 bytes. GL returns the bottom row first, so destination row y takes source row
// height-1-y: with a height of 3, row 0 comes from row 2. A 640×480 frame is 1,228,800 bytes.
std::vector<uint8_t> CHeadlessGl::ReadPixels() const {
    std::vector<uint8_t> bottomUp(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<uint8_t> topDown(bottomUp.size());
    const size_t row = static_cast<size_t>(width_) * 4;
    for (int y = 0; y < height_; ++y)
        std::memcpy(topDown.data() + static_cast<size_t>(y) * row,
                    bottomUp.data() + static_cast<size_t>(height_ - 1 - y) * row, row);
    return topDown;
}

} // namespace vexlan
