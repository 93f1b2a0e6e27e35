#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/core/Rect.h"
#include "platform/core/Rgba8.h"

namespace engine {

enum class FilterMode { Point, Bilinear };
enum class TextureWrapMode { Repeat, Clamp };

/// An RGBA8 image kept on the CPU, rows bottom first (index x + y * width); the renderer uploads it
/// when it changed. Shared through std::shared_ptr by the materials that use it.
class Texture2D {
public:
    /// Transparent black pixels. Throws std::invalid_argument unless both sizes are positive.
    Texture2D(int width, int height);
    /// Throws std::invalid_argument unless pixels holds width * height entries.
    Texture2D(int width, int height, std::vector<Rgba8> pixels);
    ~Texture2D();
    Texture2D(const Texture2D&) = delete;
    Texture2D& operator=(const Texture2D&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::vector<Rgba8>& GetPixels() const { return pixels_; }
    /// Throws std::out_of_range outside the image.
    Rgba8 GetPixel(int x, int y) const;
    /// Throws std::invalid_argument unless pixels holds width * height entries.
    void SetPixels(std::vector<Rgba8> pixels);
    /// Throws std::out_of_range outside the image.
    void SetPixel(int x, int y, Rgba8 color);

    FilterMode Filter() const { return filter_; }
    void SetFilter(FilterMode mode);
    TextureWrapMode Wrap() const { return wrap_; }
    void SetWrap(TextureWrapMode mode);

    /// Copies the source rectangle (whole pixels) of the active render texture, or of the screen
    /// when none is active, into this texture with its lower-left corner at (destX, destY). Needs
    /// a GL context; throws std::runtime_error without one and std::out_of_range when either
    /// rectangle leaves its image.
    void ReadPixels(const Rect& source, int destX, int destY);

    /// PNG file bytes, top row first as PNG wants.
    std::vector<std::uint8_t> EncodeToPng() const;
    /// Writes EncodeToPng() to path; throws std::runtime_error naming the path when it cannot.
    void SavePng(const std::filesystem::path& path) const;

    /// Renderer use, with the context current: the GL texture, uploaded when the pixels changed.
    unsigned GlTexture();

private:
    /// Throws std::out_of_range naming who outside the image.
    std::size_t Index(int x, int y, const char* who) const;

    int width_;
    int height_;
    std::vector<Rgba8> pixels_;
    FilterMode filter_ = FilterMode::Bilinear;
    TextureWrapMode wrap_ = TextureWrapMode::Repeat;
    std::uint64_t version_ = 1;
    std::uint64_t uploadedVersion_ = 0;
    unsigned glGeneration_ = 0;
    unsigned texture_ = 0;
};

}  // namespace engine
