/*
 * Sends drawing to a small off-screen colour-and-depth framebuffer for a pick and reads back its
 * centre pixel. Begin records the current draw and read framebuffers and the viewport, and End
 * restores them, so the two calls pair. The framebuffer is made once and kept until Release or
 * ContextLost.
 */
#include "gl/PickTarget.h"

#include "gl/GlCore.h"

namespace vexlan {

bool CPickTarget::Begin() {
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousDraw_);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead_);
    glGetIntegerv(GL_VIEWPORT, previousViewport_);
    // The framebuffer is made on the first Begin only; later passes reuse it.
    if (!framebuffer_) {
        GLuint names[2] = {};
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        framebuffer_ = CGlFramebuffer(framebuffer);
        glGenRenderbuffers(2, names);
        colour_ = CGlRenderbuffer(names[0]);
        depth_ = CGlRenderbuffer(names[1]);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.Get());
        glBindRenderbuffer(GL_RENDERBUFFER, colour_.Get());
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kSide, kSide);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  colour_.Get());
        glBindRenderbuffer(GL_RENDERBUFFER, depth_.Get());
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kSide, kSide);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                  depth_.Get());
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.Get());
    // On failure the saved bindings go back before the viewport has been touched, so the view is
    // left as it was.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(previousDraw_));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previousRead_));
        return false;
    }
    glViewport(0, 0, kSide, kSide);
    // Colour zero, with depth at its far value, is what the centre pixel reads when nothing is
    // drawn over it.
    glClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return true;
}

void CPickTarget::End(uint8_t rgba[4]) {
    // Byte packing puts the one RGBA pixel into exactly the four bytes given.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // With kSide 9, the centre is pixel (4, 4).
    glReadPixels(kSide / 2, kSide / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(previousDraw_));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previousRead_));
    glViewport(previousViewport_[0], previousViewport_[1], previousViewport_[2],
               previousViewport_[3]);
}

void CPickTarget::ContextLost() {
    // This uses Forget rather than the Reset that Release uses, because the names belonged to a
    // context that no longer exists.
    framebuffer_.Forget();
    colour_.Forget();
    depth_.Forget();
}

} // namespace vexlan
