#pragma once

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

class AnimationClip;
class AudioClip;
class Font;
class GameObject;
class Material;
class Mesh;
class Prefab;
class Texture2D;

/// A field value that does not fit its field. The loader adds the file and node to the message.
class FieldError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// What reading editor-set fields needs from whoever builds the tree (the asset loader, or a test):
/// where references point, and a way to resolve them once the whole tree exists.
class FieldContext {
public:
    virtual ~FieldContext() = default;
    /// The object whose component is being configured.
    virtual GameObject& Self() = 0;
    /// The object at a node path relative to from: child names separated by '/', ".." goes up,
    /// a leading '/' starts at the root of the tree being built. nullptr when there is none.
    virtual GameObject* FindNode(GameObject& from, std::string_view path) = 0;
    /// {"prefab": path}
    virtual std::shared_ptr<Prefab> LoadPrefab(std::string_view path) = 0;
    /// The whole reference object, e.g. {"material": 0} or {"material": "Red"}.
    virtual std::shared_ptr<Material> FindMaterial(const nlohmann::json& reference) = 0;
    /// The whole reference object, e.g. {"mesh": 0}.
    virtual std::shared_ptr<Mesh> FindMesh(const nlohmann::json& reference) = 0;
    /// {"texture": path}: the texture of the PNG at a resource path. Contexts that read no image
    /// files keep this default, which refuses.
    virtual std::shared_ptr<Texture2D> LoadTexture(std::string_view /*path*/) {
        throw FieldError("textures are not available here");
    }
    /// {"audioClip": path}: the sound of the WAV file at a resource path. Contexts that read no
    /// sound files keep this default, which refuses.
    virtual std::shared_ptr<const AudioClip> LoadAudioClip(std::string_view /*path*/) {
        throw FieldError("audio clips are not available here");
    }
    /// {"font": path}: the TrueType font at a resource path. Contexts that read no font files keep
    /// this default, which refuses.
    virtual std::shared_ptr<Font> LoadFont(std::string_view /*path*/) {
        throw FieldError("fonts are not available here");
    }
    /// The whole reference object, e.g. {"animation": "Idle"}: that animation of the file as a clip
    /// whose tracks name their objects from Self(). Only trees built from a file have animations.
    virtual std::shared_ptr<AnimationClip> FindAnimation(const nlohmann::json& reference) {
        (void)reference;
        throw FieldError("animations come only from asset files");
    }
    /// Runs work after every node and component of the tree exists. Work may throw FieldError.
    virtual void Defer(std::function<void()> work) = 0;
};

}  // namespace engine
