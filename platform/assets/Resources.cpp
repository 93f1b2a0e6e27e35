/*
 * Turns resource paths into files on disk and files into shared prefabs, textures, sounds and
 * fonts. A lookup goes through Resolve, which checks the path and searches the overlay tree before
 * the asset tree; the file is then read through the AssetFiles of the tree it was found in,
 * decoded, and kept in a map per asset type. Scenes and texts skip those maps, and scenes are
 * looked up directly under the asset root. Prefabs get loader callbacks that lead back into the
 * same state, so assets named inside a prefab share its caches. Nothing here takes a lock.
 */
#include "platform/assets/Resources.h"

#include <algorithm>
#include <optional>
#include <span>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "platform/assets/AssetError.h"
#include "platform/assets/Prefab.h"
#include "platform/assets/detail/AssetFiles.h"
#include "platform/assets/detail/GltfReader.h"
#include "platform/assets/detail/ImageDecoder.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Application.h"
#include "platform/render/Font.h"
#include "platform/render/Texture2D.h"

namespace engine {

namespace {

std::filesystem::path RootOf(const ResourcesSettings& settings) {
    // ProjectRoot() is consulted only when no asset root was given.
    return settings.assetRoot.empty() ? Application::ProjectRoot() / "Assets" : settings.assetRoot;
}

/// Resource paths come from asset files too, so they are held to plain names: "Levels/Level0".
void CheckResourcePath(std::string_view path) {
    bool plain = !path.empty();
    // The bound is <= so that a trailing slash is caught: for "Levels/" (size 7) the second pass
    // starts at 7, gets an empty name and fails. "Levels/Level0" (size 13) yields "Levels", then
    // "Level0", and start becomes 14, which ends the loop. A leading or doubled slash also gives
    // an empty name, and "." and ".." are refused, so a path cannot climb out of its folder by
    // name.
    for (std::size_t start = 0; plain && start <= path.size();) {
        std::size_t end = std::min(path.find('/', start), path.size());
        std::string_view name = path.substr(start, end - start);
        plain = !name.empty() && name != "." && name != ".." && name.find('\\') == std::string_view::npos &&
                name.find('\0') == std::string_view::npos;
        start = end + 1;
    }
    if (!plain)
        throw AssetError("resource path '" + std::string(path) + "' is not names separated by '/' (\"Levels/Level0\")");
}

}  // namespace

struct Resources::State {
    /// One folder tree that resource paths are looked up in, with its own gate for files.
    struct Tree {
        Tree(const std::filesystem::path& root, std::uintmax_t maxFileBytes) : files(root, maxFileBytes) {}
        AssetFiles files;
        // Unset until the first lookup in this tree; an empty list means the scan ran and found no
        // Resources folder.
        std::optional<std::vector<std::filesystem::path>> folders;
    };
    /// A resolved file and the tree it was found in, whose rules its reads and URIs follow.
    struct Found {
        std::filesystem::path file;
        // Refers into a Tree of the State, so a Found must not outlive that State.
        const AssetFiles& files;
    };

    explicit State(const ResourcesSettings& settings)
        : assets(RootOf(settings), settings.maxFileBytes),
          maxDecodedBytes(settings.maxDecodedBytes) {
        if (!settings.overlayRoot.empty()) overlay.emplace(settings.overlayRoot, settings.maxFileBytes);
    }

    // Scans the tree once and keeps the list. A Resources folder created after the first lookup is
    // therefore not noticed, while files added to a known folder are, because Resolve checks the
    // disk on each call. The error_code overloads keep a failed directory step from throwing; it
    // ends the scan instead.
    const std::vector<std::filesystem::path>& Folders(Tree& tree) {
        if (!tree.folders) {
            tree.folders.emplace();
            std::error_code ec;
            for (auto it = std::filesystem::recursive_directory_iterator(
                     tree.files.Root(), std::filesystem::directory_options::skip_permission_denied, ec);
                 !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
                if (std::error_code kind; it->path().filename() == "Resources" && it->is_directory(kind))
                    tree.folders->push_back(it->path());
            // An overlay inside the asset folder is searched once, as the overlay.
            if (overlay && &tree != &*overlay)
                std::erase_if(*tree.folders,
                              [&](const std::filesystem::path& f) { return overlay->files.Contains(f); });
            // Directory iteration order is unspecified; sorting makes an ambiguity message name
            // its two files in a stable order.
            std::sort(tree.folders->begin(), tree.folders->end());
        }
        return *tree.folders;
    }

    std::shared_ptr<Prefab> Parse(const std::shared_ptr<State>& self, const AssetFiles& from, std::string_view text,
                                  const std::filesystem::path& file) {
        Prefab::Contents contents = GltfReader::Read(from, file, text, maxDecodedBytes);
        // Weak on purpose: the State caches prefabs and each prefab holds these callbacks, so a
        // shared_ptr here would form a cycle that keeps both alive. A prefab may thus outlive its
        // Resources, and its callbacks then throw. The callbacks are only stored here, so a
        // referenced asset is loaded when one is called, not while parsing.
        std::weak_ptr<State> owner = self;
        contents.loadReferenced = [owner](std::string_view path) -> std::shared_ptr<Prefab> {
            auto state = owner.lock();
            if (!state) throw AssetError("cannot load prefab '" + std::string(path) + "': its Resources are gone");
            // The locked pointer keeps the State alive during the load and is passed on as self,
            // so the referenced prefab gets working callbacks too.
            return state->LoadPrefab(state, path);
        };
        contents.loadTexture = [owner](std::string_view path) -> std::shared_ptr<Texture2D> {
            auto state = owner.lock();
            if (!state) throw AssetError("cannot load texture '" + std::string(path) + "': its Resources are gone");
            return state->LoadTexture(path);
        };
        contents.loadAudioClip = [owner](std::string_view path) -> std::shared_ptr<const AudioClip> {
            auto state = owner.lock();
            if (!state) throw AssetError("cannot load audio clip '" + std::string(path) + "': its Resources are gone");
            return state->LoadAudioClip(path);
        };
        contents.loadFont = [owner](std::string_view path) -> std::shared_ptr<Font> {
            auto state = owner.lock();
            if (!state) throw AssetError("cannot load font '" + std::string(path) + "': its Resources are gone");
            return state->LoadFont(path);
        };
        return std::make_shared<Prefab>(std::move(contents));
    }

    // self must be the shared_ptr that owns this State, since Parse derives the callbacks' weak
    // pointer from it.
    std::shared_ptr<Prefab> LoadPrefab(const std::shared_ptr<State>& self, std::string_view path) {
        std::string key(path);
        if (auto it = prefabs.find(key); it != prefabs.end()) return it->second;
        const Found found = Resolve(path, {".gltf", ".glb"});
        auto prefab = Parse(self, found.files, found.files.Read(found.file), found.file);
        // Reached only after a successful parse: a failure throws earlier and leaves no entry, so
        // the next call tries the file again.
        prefabs.emplace(std::move(key), prefab);
        return prefab;
    }

    std::shared_ptr<Texture2D> LoadTexture(std::string_view path) {
        std::string key(path);
        if (auto it = textures.find(key); it != textures.end()) return it->second;
        const Found found = Resolve(path, {".png"});
        const std::string bytes = found.files.Read(found.file);
        std::shared_ptr<Texture2D> texture;
        // Only decoding is inside the try: its errors are rethrown as AssetError with the file's
        // display name in front.
        try {
            texture = ImageDecoder::Decode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        } catch (const std::runtime_error& e) {
            throw AssetError(found.files.Display(found.file) + ": " + e.what());
        }
        // Pictures, not tiles: an edge must not blend with the opposite one.
        texture->SetWrap(TextureWrapMode::Clamp);
        // Stored after the wrap mode is set, so later callers get the clamped texture. They all
        // share one mutable object, and a change made by one is seen by the others.
        textures.emplace(std::move(key), texture);
        return texture;
    }

    std::shared_ptr<const AudioClip> LoadAudioClip(std::string_view path) {
        std::string key(path);
        if (auto it = audioClips.find(key); it != audioClips.end()) return it->second;
        const Found found = Resolve(path, {".wav"});
        const std::string bytes = found.files.Read(found.file);
        std::shared_ptr<const AudioClip> clip;
        try {
            // The span only views bytes, which must stay alive through the decoding. key is passed
            // here too, so it may be moved into the map only afterwards.
            clip = AudioClip::FromWav(std::as_bytes(std::span(bytes)), key);
        } catch (const std::runtime_error& e) {
            throw AssetError(found.files.Display(found.file) + ": " + e.what());
        }
        audioClips.emplace(std::move(key), clip);
        return clip;
    }

    std::shared_ptr<Font> LoadFont(std::string_view path) {
        std::string key(path);
        if (auto it = fonts.find(key); it != fonts.end()) return it->second;
        const Found found = Resolve(path, {".ttf"});
        std::shared_ptr<Font> font;
        try {
            font = std::make_shared<Font>(found.files.Read(found.file));
        } catch (const std::runtime_error& e) {
            throw AssetError(found.files.Display(found.file) + ": " + e.what());
        }
        fonts.emplace(std::move(key), font);
        return font;
    }

    // Extensions carry no priority: each is tried in each Resources folder, and two hits in one
    // tree are an error. With {".gltf", ".glb"}, having both Level0.gltf and Level0.glb fails
    // instead of picking the first.
    Found Resolve(std::string_view path, std::initializer_list<std::string_view> extensions) {
        CheckResourcePath(path);
        std::string searched;
        // Ambiguity is judged per tree. A single overlay hit returns before the asset tree is
        // looked at, so it may share its path with an asset file.
        for (Tree* tree : {overlay ? &*overlay : nullptr, &assets}) {
            if (!tree) continue;
            std::vector<std::filesystem::path> found;
            for (const auto& folder : Folders(*tree))
                for (std::string_view extension : extensions) {
                    // The extension is appended, not substituted, so a dotted name survives:
                    // "Level0.v2" becomes "Level0.v2.gltf".
                    std::filesystem::path candidate = folder / (std::string(path) + std::string(extension));
                    std::error_code ec;
                    if (std::filesystem::is_regular_file(candidate, ec)) found.push_back(candidate);
                }
            if (found.size() > 1)
                throw AssetError("resource '" + std::string(path) + "' is ambiguous: " + tree->files.Display(found[0]) +
                                 " and " + tree->files.Display(found[1]));
            if (!found.empty()) return {found.front(), tree->files};
            if (!searched.empty()) searched += " and ";
            searched += tree->files.Display(tree->files.Root());
        }
        std::string looked;
        for (std::string_view extension : extensions) {
            if (!looked.empty()) looked += ", ";
            looked += extension;
        }
        throw AssetError("no resource '" + std::string(path) + "' (" + looked + ") in the Resources folders of " +
                         searched);
    }

    Tree assets;
    std::optional<Tree> overlay;
    std::uintmax_t maxDecodedBytes;
    // Keyed by resource path without extension. One map per type lets a prefab and a texture share
    // the same path.
    std::unordered_map<std::string, std::shared_ptr<Prefab>> prefabs;
    std::unordered_map<std::string, std::shared_ptr<Texture2D>> textures;
    std::unordered_map<std::string, std::shared_ptr<const AudioClip>> audioClips;
    std::unordered_map<std::string, std::shared_ptr<Font>> fonts;
};

namespace {
std::optional<ResourcesSettings>& DefaultSettings() {
    static std::optional<ResourcesSettings> settings;
    return settings;
}
// Tells SetDefaultSettings whether Default() has begun construction, without calling Default() and
// so creating it.
bool& DefaultMade() {
    static bool made = false;
    return made;
}
}  // namespace

Resources::Resources(ResourcesSettings settings) : state_(std::make_shared<State>(settings)) {}

Resources::~Resources() = default;

Resources& Resources::Default() {
    // The lambda runs once, on the first call. Resources cannot be copied, so the returned value
    // is constructed directly in the static.
    static Resources resources = [] {
        DefaultMade() = true;
        return Resources(DefaultSettings().value_or(ResourcesSettings{}));
    }();
    return resources;
}

void Resources::SetDefaultSettings(ResourcesSettings settings) {
    if (DefaultMade())
        throw std::logic_error("Resources::SetDefaultSettings: the default resources are already in use");
    DefaultSettings() = std::move(settings);
}

const std::filesystem::path& Resources::AssetRoot() const { return state_->assets.files.Root(); }

// Const although it may fill the folder lists: those live in the State behind the pointer.
std::filesystem::path Resources::Resolve(std::string_view path,
                                         std::initializer_list<std::string_view> extensions) const {
    return state_->Resolve(path, extensions).file;
}

std::shared_ptr<Prefab> Resources::LoadPrefab(std::string_view path) { return state_->LoadPrefab(state_, path); }

std::shared_ptr<Texture2D> Resources::LoadTexture(std::string_view path) { return state_->LoadTexture(path); }

std::shared_ptr<const AudioClip> Resources::LoadAudioClip(std::string_view path) { return state_->LoadAudioClip(path); }

std::shared_ptr<Font> Resources::LoadFont(std::string_view path) { return state_->LoadFont(path); }

std::string Resources::LoadText(std::string_view path) const {
    const State::Found found = state_->Resolve(path, {".json", ".txt", ".bytes"});
    return found.files.Read(found.file);
}

// The overlay is not consulted, so a scene there cannot replace one of the asset folder. Names may
// contain folders: "Caves/Intro" means Scenes/Caves/Intro.gltf or .glb.
std::shared_ptr<Prefab> Resources::LoadScene(std::string_view name) {
    CheckResourcePath(name);
    const AssetFiles& files = state_->assets.files;
    const std::filesystem::path base = files.Root() / "Scenes" / std::string(name);
    std::filesystem::path file = base.string() + ".gltf";
    const std::filesystem::path binary = base.string() + ".glb";
    std::error_code ec;
    // The binary file is used only when it exists without a .gltf beside it. With neither present,
    // the .gltf path goes on to Read unchecked.
    if (std::filesystem::is_regular_file(binary, ec)) {
        if (std::filesystem::is_regular_file(file, ec))
            throw AssetError("scene '" + std::string(name) + "' is ambiguous: " + files.Display(file) + " and " +
                             files.Display(binary));
        file = binary;
    }
    return state_->Parse(state_, files, files.Read(file), file);
}

std::shared_ptr<Prefab> Resources::ParsePrefab(std::string_view text, const std::filesystem::path& file) {
    // A relative file is taken from the current working directory, not the asset root. The result
    // is not cached, but assets it references are loaded through the shared caches.
    return state_->Parse(state_, state_->assets.files, text, std::filesystem::absolute(file));
}

}  // namespace engine
