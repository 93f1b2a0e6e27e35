#include "platform/assets/Prefab.h"

#include "platform/assets/AssetError.h"

namespace engine {

std::shared_ptr<Prefab> Prefab::LoadReferenced(std::string_view path) const {
    if (!contents_.loadReferenced)
        throw AssetError(contents_.file + ": cannot load prefab '" + std::string(path) +
                         "': no Resources loaded this file");
    return contents_.loadReferenced(path);
}

std::shared_ptr<Texture2D> Prefab::LoadTexture(std::string_view path) const {
    if (!contents_.loadTexture)
        throw AssetError(contents_.file + ": cannot load texture '" + std::string(path) +
                         "': no Resources loaded this file");
    return contents_.loadTexture(path);
}

std::shared_ptr<const AudioClip> Prefab::LoadAudioClip(std::string_view path) const {
    if (!contents_.loadAudioClip)
        throw AssetError(contents_.file + ": cannot load audio clip '" + std::string(path) +
                         "': no Resources loaded this file");
    return contents_.loadAudioClip(path);
}

std::shared_ptr<Font> Prefab::LoadFont(std::string_view path) const {
    if (!contents_.loadFont)
        throw AssetError(contents_.file + ": cannot load font '" + std::string(path) +
                         "': no Resources loaded this file");
    return contents_.loadFont(path);
}

}  // namespace engine
