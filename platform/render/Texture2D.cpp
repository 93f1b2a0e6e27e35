/*
 * Keeps an RGBA8 image in CPU memory and mirrors it lazily into a GL texture. Changing pixels,
 * filter or wrap only raises version_; the next GlTexture call compares it with uploadedVersion_
 * and sends the whole image again when they differ. ReadPixels goes the other way, from a
 * framebuffer into the CPU copy, and PNG encoding works from that copy without touching GL. The
 * size is fixed at construction and pixels_ always holds width_ * height_ entries, which the index
 * arithmetic and the upload rely on.
 */
#include "platform/render/Texture2D.h"

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/core/Engine.h"
#include "platform/render/GraphicsContext.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/detail/Gl.h"

// Internal linkage, so another library's copy of stb_image_write cannot clash with this one.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine {

namespace {

void CheckSize(int width, int height) {
    if (width <= 0 || height <= 0)
        throw std::invalid_argument("Texture2D: width and height must be positive, got " + std::to_string(width) +
                                    " x " + std::to_string(height));
}

// The product is taken in size_t because int sides such as 65536 x 65536 would overflow before the
// comparison.
void CheckPixelCount(int width, int height, std::size_t count) {
    if (count != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        throw std::invalid_argument("Texture2D: " + std::to_string(count) + " pixels given for " +
                                    std::to_string(width) + " x " + std::to_string(height));
}

}  // namespace

std::size_t Texture2D::Index(int x, int y, const char* who) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        throw std::out_of_range(std::string(who) + ": (" + std::to_string(x) + ", " + std::to_string(y) +
                                ") is outside the image");
    // With width_ 4, pixel (1, 2) is entry 1 + 2 * 4 = 9.
    return static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
}

Texture2D::Texture2D(int width, int height) : width_(width), height_(height) {
    // Must come before the allocation: a negative side cast to size_t would ask for an enormous
    // buffer.
    CheckSize(width, height);
    pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), Rgba8{});
}

Texture2D::Texture2D(int width, int height, std::vector<Rgba8> pixels) : width_(width), height_(height) {
    CheckSize(width, height);
    CheckPixelCount(width, height, pixels.size());
    pixels_ = std::move(pixels);
}

Texture2D::~Texture2D() {
    if (texture_ && GraphicsContext::Exists()) glDeleteTextures(1, &texture_);
}

Rgba8 Texture2D::GetPixel(int x, int y) const { return pixels_[Index(x, y, "Texture2D::GetPixel")]; }

void Texture2D::SetPixels(std::vector<Rgba8> pixels) {
    // A wrong count throws before anything changes, so the old image and its version stay.
    CheckPixelCount(width_, height_, pixels.size());
    pixels_ = std::move(pixels);
    ++version_;
}

void Texture2D::SetPixel(int x, int y, Rgba8 color) {
    pixels_[Index(x, y, "Texture2D::SetPixel")] = color;
    ++version_;
}

void Texture2D::SetFilter(FilterMode mode) {
    filter_ = mode;
    // Filter and wrap reach GL only as part of an upload, so changing them has to count as a new
    // version although no pixel changed.
    ++version_;
}

void Texture2D::SetWrap(TextureWrapMode mode) {
    wrap_ = mode;
    ++version_;
}

void Texture2D::ReadPixels(const Rect& source, int destX, int destY) {
    if (!GraphicsContext::Exists()) throw std::runtime_error("Texture2D::ReadPixels: there is no GL context");
    std::shared_ptr<RenderTexture> target = RenderTexture::Active();
    // The fallback source is the RenderSystem's screen target; having no engine and having an
    // engine without that module end in the same throw.
    if (!target) {
        Engine* engine = Engine::CurrentOrNull();
        RenderSystem* renderSystem = engine ? engine->FindModule<RenderSystem>() : nullptr;
        if (!renderSystem)
            throw std::runtime_error(
                "Texture2D::ReadPixels: no render texture is active and no RenderSystem draws a screen");
        target = renderSystem->ScreenTarget();
    }
    // A side outside int (or NaN) cannot be cast; -1 makes it fail the range check instead.
    auto toInt = [](float v) { return v >= -2147483648.0f && v < 2147483648.0f ? static_cast<int>(v) : -1; };
    // The cast drops fractions, so 2.7 becomes 2.
    const int x = toInt(source.x), y = toInt(source.y);
    const int w = toInt(source.width), h = toInt(source.height);
    // Sums in 64 bits: in int, a far corner could wrap negative and pass the check.
    if (x < 0 || y < 0 || w < 0 || h < 0 || std::int64_t{x} + w > target->Width() ||
        std::int64_t{y} + h > target->Height())
        throw std::out_of_range("Texture2D::ReadPixels: the source rectangle leaves the " +
                                std::to_string(target->Width()) + " x " + std::to_string(target->Height()) + " target");
    // Both rectangles are checked before the first GL call, so a throw leaves pixels and bindings
    // alone. With width_ 8 and destX 6, a w of 2 fits and 3 throws.
    if (destX < 0 || destY < 0 || std::int64_t{destX} + w > width_ || std::int64_t{destY} + h > height_)
        throw std::out_of_range("Texture2D::ReadPixels: the destination leaves the " + std::to_string(width_) + " x " +
                                std::to_string(height_) + " texture");
    // glReadPixels delivers rows w pixels long, while rows in pixels_ are width_ apart, hence the
    // intermediate block.
    std::vector<Rgba8> block(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    // The caller's read framebuffer is remembered here and bound again after the read.
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target->GlFramebuffer());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, block.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
    // GL also returns the bottom row first, so no flip is needed. For a 2 x 2 block at (1, 1) in a
    // texture 4 wide, row 0 lands at entry 5 and row 1 at entry 9.
    for (int row = 0; row < h; ++row)
        std::copy_n(block.begin() + static_cast<std::ptrdiff_t>(row) * w, w,
                    pixels_.begin() + static_cast<std::ptrdiff_t>(destY + row) * width_ + destX);
    ++version_;
}

std::vector<std::uint8_t> Texture2D::EncodeToPng() const {
    std::vector<std::uint8_t> out;
    // The encoder hands over its output through this callback, so each chunk is added to the end
    // of the vector passed as context.
    auto append = [](void* context, void* data, int size) {
        auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
        auto* begin = static_cast<const std::uint8_t*>(data);
        bytes->insert(bytes->end(), begin, begin + size);
    };
    // PNG rows run top to bottom: start at the last row and step backwards.
    const int stride = width_ * 4;
    // For a 2 x 3 image the stride is 8 bytes: reading starts at byte 16, then steps back to 8 and
    // 0.
    const auto* last =
        reinterpret_cast<const unsigned char*>(pixels_.data()) + static_cast<std::ptrdiff_t>(height_ - 1) * stride;
    if (!stbi_write_png_to_func(append, &out, width_, height_, 4, last, -stride))
        throw std::runtime_error("Texture2D::EncodeToPng: the encoder failed");
    return out;
}

void Texture2D::SavePng(const std::filesystem::path& path) const {
    std::vector<std::uint8_t> bytes = EncodeToPng();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a write error that only shows up then is still caught by the
    // test below, as is a failed open.
    out.close();
    if (!out) throw std::runtime_error("Texture2D::SavePng: cannot write " + path.string());
}

unsigned Texture2D::GlTexture() {
    // A changed generation means the stored name belongs to an earlier context. Resetting
    // uploadedVersion_ to 0 forces a full upload, because version_ starts at 1 and only rises.
    if (!texture_ || glGeneration_ != GraphicsContext::Generation()) {
        glGenTextures(1, &texture_);
        glGeneration_ = GraphicsContext::Generation();
        uploadedVersion_ = 0;
    }
    // This path returns without binding, whereas an upload leaves the texture bound, so callers
    // cannot count on the binding.
    if (uploadedVersion_ == version_) return texture_;
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
    const GLint filter = filter_ == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    const GLint wrap = wrap_ == TextureWrapMode::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    // Only level 0 is uploaded, and GL's default minifying filter expects mipmaps; without this
    // setting the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    uploadedVersion_ = version_;
    return texture_;
}

}  // namespace engine
