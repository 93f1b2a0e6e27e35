#pragma once

#include <memory>

namespace engine {

/// An off-screen target of width x height pixels: RGBA8 colour and a 24-bit depth buffer. A camera
/// with it as its target texture draws into it; Texture2D::ReadPixels reads the active one.
class RenderTexture {
public:
    /// Throws std::invalid_argument unless both sizes are positive.
    RenderTexture(int width, int height);
    ~RenderTexture();
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }

    /// The target Texture2D::ReadPixels reads from; none means the screen.
    static std::shared_ptr<RenderTexture> Active();
    static void SetActive(std::shared_ptr<RenderTexture> target);

    /// Renderer use, with the context current: the framebuffer, made on first call. Throws
    /// std::runtime_error when the driver refuses the attachments.
    unsigned GlFramebuffer();

private:
    int width_;
    int height_;
    unsigned framebuffer_ = 0;
    unsigned color_ = 0;
    unsigned depth_ = 0;
    unsigned glGeneration_ = 0;
};

}  // namespace engine
