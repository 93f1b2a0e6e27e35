#pragma once

#include <cstddef>
#include <memory>

namespace engine {

class Texture2D;

/// PNG and JPEG bytes (the image formats glTF allows) to a texture.
class ImageDecoder {
public:
    /// Images wider or taller than this are refused before their pixels are allocated.
    static constexpr int kMaxSide = 4096;
    /// Throws std::runtime_error saying why the bytes are not a usable image.
    static std::shared_ptr<Texture2D> Decode(const unsigned char* bytes, std::size_t size);
};

}  // namespace engine
