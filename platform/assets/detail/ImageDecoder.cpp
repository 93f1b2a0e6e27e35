/*
 * Turns an encoded PNG or JPEG held in memory into a texture with four bytes per pixel. The header
 * is read first, so the dimensions can be checked before the full decode; the rows are then copied
 * in reverse order into the texture's own storage.
 */
#include "platform/assets/detail/ImageDecoder.h"

#include <climits>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/render/Texture2D.h"

// Internal linkage and only the two formats glTF allows, so less untrusted-input code is linked in.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

namespace engine {

std::shared_ptr<Texture2D> ImageDecoder::Decode(const unsigned char* bytes, std::size_t size) {
    // stb_image takes the length as an int, so a larger size must be refused before the cast
    // below.
    if (size == 0 || size > INT_MAX) throw std::runtime_error("image of " + std::to_string(size) + " bytes");
    const int length = static_cast<int>(size);
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(bytes, length, &width, &height, &channels))
        throw std::runtime_error(std::string("not a PNG or JPEG image: ") + stbi_failure_reason());
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        throw std::runtime_error("image of " + std::to_string(width) + " x " + std::to_string(height) +
                                 " pixels; the limit is " + std::to_string(kMaxSide) + " per side");
    // The final 4 makes stb_image return RGBA whatever the file holds; channels still reports the
    // file's own count, so the copy must not use it as its stride.
    unsigned char* rgba = stbi_load_from_memory(bytes, length, &width, &height, &channels, 4);
    if (!rgba) throw std::runtime_error(std::string("cannot decode the image: ") + stbi_failure_reason());
    // Image files store the top row first; textures keep the bottom row first.
    std::vector<Rgba8> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // With a height of 3, texture row 0 reads image row 2 and row 2 reads image row 0. The
            // cast widens the product before the multiplication.
            const unsigned char* p = rgba + (static_cast<std::size_t>(height - 1 - y) * width + x) * 4;
            pixels[static_cast<std::size_t>(y) * width + x] = {p[0], p[1], p[2], p[3]};
        }
    stbi_image_free(rgba);
    return std::make_shared<Texture2D>(width, height, std::move(pixels));
}

}  // namespace engine
