/*
 * Keeps an off-screen colour and depth target whose GL objects are made late: construction only
 * records the size, and the first GlFramebuffer call builds them. The context generation stored at
 * that point tells later calls and the destructor whether the names still belong to the living
 * context. The active target is a separate process-wide slot, and changing it touches no GL state.
 */
#include "platform/render/RenderTexture.h"

#include <stdexcept>
#include <string>

#include "platform/render/GraphicsContext.h"
#include "platform/render/detail/Gl.h"

namespace engine {

namespace {
// The slot shares ownership, so an active target lives at least until SetActive replaces it. It
// starts out null.
std::shared_ptr<RenderTexture>& ActiveSlot() {
    static std::shared_ptr<RenderTexture> active;
    return active;
}
}  // namespace

RenderTexture::RenderTexture(int width, int height) : width_(width), height_(height) {
    if (width <= 0 || height <= 0)
        throw std::invalid_argument("RenderTexture: width and height must be positive, got " + std::to_string(width) +
                                    " x " + std::to_string(height));
}

RenderTexture::~RenderTexture() {
    // Names from an earlier context died with it, and the same numbers may now name other objects.
    if (!framebuffer_ || !GraphicsContext::Exists() || glGeneration_ != GraphicsContext::Generation()) return;
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteTextures(1, &color_);
    glDeleteRenderbuffers(1, &depth_);
}

std::shared_ptr<RenderTexture> RenderTexture::Active() { return ActiveSlot(); }

void RenderTexture::SetActive(std::shared_ptr<RenderTexture> target) { ActiveSlot() = std::move(target); }

unsigned RenderTexture::GlFramebuffer() {
    if (framebuffer_ && glGeneration_ == GraphicsContext::Generation()) return framebuffer_;
    glGeneration_ = GraphicsContext::Generation();
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenTextures(1, &color_);
    glBindTexture(GL_TEXTURE_2D, color_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps; with only level 0 allocated, the texture would
    // be incomplete for sampling.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width_, height_);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // Restored before the status is judged, so a throw also leaves the caller's framebuffer bound.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (status != GL_FRAMEBUFFER_COMPLETE)
        throw std::runtime_error("RenderTexture: framebuffer incomplete (status " + std::to_string(status) + ")");
    return framebuffer_;
}

}  // namespace engine
