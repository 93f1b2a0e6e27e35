#include "platform/assets/Prefab.h"

#include "platform/assets/AssetError.h"

namespace engine {

namespace {

/// What a field names is loaded by the Resources that read the file; a file read without them has
/// no loader.
template <class Loader>
auto LoadThrough(const Loader& load, const std::string& file, const char* kind, std::string_view path) {
    if (!load)
        throw AssetError(file + ": cannot load " + kind + " '" + std::string(path) +
                         "': no Resources loaded this file");
    return load(path);
}

}  // namespace

std::shared_ptr<Prefab> Prefab::LoadReferenced(std::string_view path) const {
    return LoadThrough(contents_.loadReferenced, contents_.file, "prefab", path);
}

std::shared_ptr<Texture2D> Prefab::LoadTexture(std::string_view path) const {
    return LoadThrough(contents_.loadTexture, contents_.file, "texture", path);
}

std::shared_ptr<const AudioClip> Prefab::LoadAudioClip(std::string_view path) const {
    return LoadThrough(contents_.loadAudioClip, contents_.file, "audio clip", path);
}

std::shared_ptr<Font> Prefab::LoadFont(std::string_view path) const {
    return LoadThrough(contents_.loadFont, contents_.file, "font", path);
}

}  // namespace engine
