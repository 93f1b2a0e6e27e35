#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Font;
class Prefab;
class Texture2D;
class AudioClip;

struct ResourcesSettings {
    /// The asset folder; empty: Application::ProjectRoot() / "Assets".
    std::filesystem::path assetRoot;
    /// A second asset folder searched first: a resource path found in its Resources folders wins over
    /// the asset root's (test content, a level being made). Its files stay inside it under the same
    /// rules and size limit. Empty: none.
    std::filesystem::path overlayRoot;
    /// Asset files (a .gltf, its buffers and images, texts) larger than this are refused.
    std::uintmax_t maxFileBytes = std::uintmax_t{64} << 20;
    /// What one glTF file's buffers and images may come to once read and decoded (each source
    /// once, each buffer's copy, each texture's pixels); a file past it is refused.
    std::uintmax_t maxDecodedBytes = std::uintmax_t{256} << 20;
};

/// Prefabs, scenes and texts from the asset folder. A resource path ("Levels/Level0") names a file
/// below any folder called Resources inside the asset folder (or the overlay folder, which is asked
/// first); scenes live in the asset folder's Scenes/ folder.
/// Every failure is an AssetError whose message names the path or file and the problem.
/// Main thread only.
class Resources {
public:
    explicit Resources(ResourcesSettings settings = {});
    ~Resources();
    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;

    /// The resources of the project's asset folder, made on first use.
    static Resources& Default();
    /// The settings Default() is made with. Throws std::logic_error once Default() has been made.
    static void SetDefaultSettings(ResourcesSettings settings);

    /// Absolute and canonical.
    const std::filesystem::path& AssetRoot() const;
    /// The one file that the resource path names with one of the extensions (".gltf"), searched in
    /// every Resources folder of the overlay, then, when none matched there, of the asset folder.
    /// Fails when the path is not plain names separated by '/', when no file matches, or when two
    /// of one folder tree do (naming both).
    std::filesystem::path Resolve(std::string_view path, std::initializer_list<std::string_view> extensions) const;
    /// The prefab (.gltf or .glb, told apart by their content) at a resource path, parsed once and
    /// then shared.
    std::shared_ptr<Prefab> LoadPrefab(std::string_view path);
    /// The texture of the PNG at a resource path, decoded once and then shared (clamped at its edges).
    std::shared_ptr<Texture2D> LoadTexture(std::string_view path);
    /// The sound of the WAV file at a resource path, decoded once and then shared.
    std::shared_ptr<const AudioClip> LoadAudioClip(std::string_view path);
    /// The TrueType font at a resource path (.ttf), read once per Resources and shared.
    std::shared_ptr<Font> LoadFont(std::string_view path);
    /// The text (.json, .txt or .bytes) at a resource path, read afresh each time.
    std::string LoadText(std::string_view path) const;
    /// The scene Scenes/NAME.gltf or NAME.glb (not both), parsed afresh each time.
    std::shared_ptr<Prefab> LoadScene(std::string_view name);
    /// glTF text or binary glTF read as if it were the content of file (a path inside the asset folder, whose URIs
    /// resolve beside it); not cached. For tools, tests and the fuzzer.
    std::shared_ptr<Prefab> ParsePrefab(std::string_view text, const std::filesystem::path& file);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace engine
