#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"
#include "platform/render/AnimationClip.h"

namespace engine {

class Font;
class Material;
class Mesh;
class Texture2D;
class AudioClip;

/// A loaded asset description (a glTF file): a tree of nodes with their placement, meshes, materials
/// and component descriptions, already in the engine's left-handed frame. Immutable once loaded and
/// shared by every instance; Instantiate builds scene objects from it.
class Prefab {
public:
    /// One scene object to be.
    struct Node {
        std::string name;
        Vec3 localPosition{};
        Quat localRotation{};
        Vec3 localScale{1, 1, 1};
        bool active = true;
        int layer = 0;
        /// Index into Meshes(), or -1.
        int mesh = -1;
        /// Index into Materials() for the mesh's renderer, or -1 for DefaultMaterial().
        int material = -1;
        /// Indices into Nodes().
        std::vector<std::size_t> children;
        /// The extras' "components": an array of objects, each with a "type".
        nlohmann::json components = nlohmann::json::array();
        /// Where the node stands in the file ("nodes[3]"), for messages.
        std::size_t fileIndex = 0;
    };

    /// A glTF animation, not yet tied to an animator's object: tracks[i] moves the file's node
    /// trackNodes[i] (a file index, as Node::fileIndex), and its path is filled in when an
    /// animator takes the clip.
    struct Animation {
        std::string name;
        std::vector<AnimationClip::Track> tracks;
        std::vector<std::size_t> trackNodes;
    };

    struct Contents {
        /// The file as shown in messages ("Assets/Game/Resources/Levels/Level0.gltf").
        std::string file;
        /// Every node of the file's scene, parents before children.
        std::vector<Node> nodes;
        /// Indices into nodes of the scene's root nodes, in file order.
        std::vector<std::size_t> roots;
        std::vector<std::shared_ptr<Mesh>> meshes;
        std::vector<std::shared_ptr<Material>> materials;
        /// For meshes without a material of their own; none when every mesh has one.
        std::shared_ptr<Material> defaultMaterial;
        std::vector<Animation> animations;
        /// Loads a prefab that a {"prefab": path} field names (by the Resources that loaded this one).
        std::function<std::shared_ptr<Prefab>(std::string_view path)> loadReferenced;
        /// Loads the texture that a {"texture": path} field names (by the same Resources).
        std::function<std::shared_ptr<Texture2D>(std::string_view path)> loadTexture;
        /// Loads the sound that an {"audioClip": path} field names (by the same Resources).
        std::function<std::shared_ptr<const AudioClip>(std::string_view path)> loadAudioClip;
        /// Loads the font that a {"font": path} field names (by the same Resources).
        std::function<std::shared_ptr<Font>(std::string_view path)> loadFont;
    };

    explicit Prefab(Contents contents) : contents_(std::move(contents)) {}

    const std::string& File() const { return contents_.file; }
    const std::vector<Node>& Nodes() const { return contents_.nodes; }
    const std::vector<std::size_t>& Roots() const { return contents_.roots; }
    const std::vector<std::shared_ptr<Mesh>>& Meshes() const { return contents_.meshes; }
    const std::vector<std::shared_ptr<Material>>& Materials() const { return contents_.materials; }
    const std::shared_ptr<Material>& DefaultMaterial() const { return contents_.defaultMaterial; }
    const std::vector<Animation>& Animations() const { return contents_.animations; }
    /// The prefab at a resource path, through the Resources that loaded this one. Throws AssetError
    /// when it cannot be loaded or this prefab was not loaded by a Resources.
    std::shared_ptr<Prefab> LoadReferenced(std::string_view path) const;
    /// The texture of the PNG at a resource path, through the Resources that loaded this prefab.
    /// Throws AssetError as LoadReferenced does.
    std::shared_ptr<Texture2D> LoadTexture(std::string_view path) const;
    /// The sound of the WAV file at a resource path, likewise.
    std::shared_ptr<const AudioClip> LoadAudioClip(std::string_view path) const;
    /// The TrueType font at a resource path, through the Resources that loaded this prefab.
    /// Throws AssetError as LoadReferenced does.
    std::shared_ptr<Font> LoadFont(std::string_view path) const;

private:
    Contents contents_;
};

}  // namespace engine
