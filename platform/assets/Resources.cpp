#include "platform/assets/Resources.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/assets/AssetError.h"
#include "platform/assets/AssetFiles.h"
#include "platform/assets/GltfReader.h"
#include "platform/assets/ImageDecoder.h"
#include "platform/assets/Prefab.h"
#include "platform/core/Application.h"
#include "platform/render/Texture2D.h"

namespace engine {

namespace {

std::filesystem::path RootOf(const ResourcesSettings& settings) {
    return settings.assetRoot.empty() ? Application::ProjectRoot() / "Assets" : settings.assetRoot;
}

/// Resource paths come from asset files too, so they are held to plain names: "Levels/Level0".
void CheckResourcePath(std::string_view path) {
    bool plain = !path.empty();
    for (std::size_t start = 0; plain && start <= path.size();) {
        std::size_t end = std::min(path.find('/', start), path.size());
        std::string_view name = path.substr(start, end - start);
        plain = !name.empty() && name != "." && name != ".." && name.find('\\') == std::string_view::npos &&
                name.find('\0') == std::string_view::npos;
        start = end + 1;
    }
    if (!plain) throw AssetError("resource path '" + std::string(path) + "' is not names separated by '/' (\"Levels/Level0\")");
}

}  // namespace

struct Resources::State {
    explicit State(const ResourcesSettings& settings)
        : files(RootOf(settings), settings.maxFileBytes), maxDecodedBytes(settings.maxDecodedBytes) {}

    const std::vector<std::filesystem::path>& Folders() {
        if (!folders) {
            folders.emplace();
            std::error_code ec;
            for (auto it = std::filesystem::recursive_directory_iterator(
                     files.Root(), std::filesystem::directory_options::skip_permission_denied, ec);
                 !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
                if (std::error_code kind; it->path().filename() == "Resources" && it->is_directory(kind))
                    folders->push_back(it->path());
            std::sort(folders->begin(), folders->end());
        }
        return *folders;
    }

    std::shared_ptr<Prefab> Parse(const std::shared_ptr<State>& self, std::string_view text, const std::filesystem::path& file) {
        Prefab::Contents contents = GltfReader::Read(files, file, text, maxDecodedBytes);
        std::weak_ptr<State> owner = self;
        contents.loadReferenced = [owner](std::string_view path) -> std::shared_ptr<Prefab> {
            auto state = owner.lock();
            if (!state) throw AssetError("cannot load prefab '" + std::string(path) + "': its Resources are gone");
            return state->LoadPrefab(state, path);
        };
        contents.loadTexture = [owner](std::string_view path) -> std::shared_ptr<Texture2D> {
            auto state = owner.lock();
            if (!state) throw AssetError("cannot load texture '" + std::string(path) + "': its Resources are gone");
            return state->LoadTexture(path);
        };
        return std::make_shared<Prefab>(std::move(contents));
    }

    std::shared_ptr<Prefab> LoadPrefab(const std::shared_ptr<State>& self, std::string_view path) {
        std::string key(path);
        if (auto it = prefabs.find(key); it != prefabs.end()) return it->second;
        std::filesystem::path file = Resolve(path, {".gltf", ".glb"});
        auto prefab = Parse(self, files.Read(file), file);
        prefabs.emplace(std::move(key), prefab);
        return prefab;
    }

    std::shared_ptr<Texture2D> LoadTexture(std::string_view path) {
        std::string key(path);
        if (auto it = textures.find(key); it != textures.end()) return it->second;
        std::filesystem::path file = Resolve(path, {".png"});
        const std::string bytes = files.Read(file);
        std::shared_ptr<Texture2D> texture;
        try {
            texture = ImageDecoder::Decode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        } catch (const std::runtime_error& e) {
            throw AssetError(files.Display(file) + ": " + e.what());
        }
        // Pictures, not tiles: an edge must not blend with the opposite one.
        texture->SetWrap(TextureWrapMode::Clamp);
        textures.emplace(std::move(key), texture);
        return texture;
    }

    std::filesystem::path Resolve(std::string_view path, std::initializer_list<std::string_view> extensions) {
        CheckResourcePath(path);
        std::vector<std::filesystem::path> found;
        for (const auto& folder : Folders())
            for (std::string_view extension : extensions) {
                std::filesystem::path candidate = folder / (std::string(path) + std::string(extension));
                std::error_code ec;
                if (std::filesystem::is_regular_file(candidate, ec)) found.push_back(candidate);
            }
        std::string looked;
        for (std::string_view extension : extensions) looked += (looked.empty() ? "" : ", ") + std::string(extension);
        if (found.empty())
            throw AssetError("no resource '" + std::string(path) + "' (" + looked + ") in the Resources folders of " +
                             files.Display(files.Root()));
        if (found.size() > 1)
            throw AssetError("resource '" + std::string(path) + "' is ambiguous: " + files.Display(found[0]) + " and " +
                             files.Display(found[1]));
        return found.front();
    }

    AssetFiles files;
    std::uintmax_t maxDecodedBytes;
    std::optional<std::vector<std::filesystem::path>> folders;
    std::unordered_map<std::string, std::shared_ptr<Prefab>> prefabs;
    std::unordered_map<std::string, std::shared_ptr<Texture2D>> textures;
};

Resources::Resources(ResourcesSettings settings) : state_(std::make_shared<State>(settings)) {}

Resources::~Resources() = default;

Resources& Resources::Default() {
    static Resources resources;
    return resources;
}

const std::filesystem::path& Resources::AssetRoot() const { return state_->files.Root(); }

std::filesystem::path Resources::Resolve(std::string_view path, std::initializer_list<std::string_view> extensions) const {
    return state_->Resolve(path, extensions);
}

std::shared_ptr<Prefab> Resources::LoadPrefab(std::string_view path) { return state_->LoadPrefab(state_, path); }

std::shared_ptr<Texture2D> Resources::LoadTexture(std::string_view path) { return state_->LoadTexture(path); }

std::string Resources::LoadText(std::string_view path) const {
    return state_->files.Read(state_->Resolve(path, {".json", ".txt", ".bytes"}));
}

std::shared_ptr<Prefab> Resources::LoadScene(std::string_view name) {
    CheckResourcePath(name);
    const std::filesystem::path base = state_->files.Root() / "Scenes" / std::string(name);
    std::filesystem::path file = base.string() + ".gltf";
    const std::filesystem::path binary = base.string() + ".glb";
    std::error_code ec;
    if (std::filesystem::is_regular_file(binary, ec)) {
        if (std::filesystem::is_regular_file(file, ec))
            throw AssetError("scene '" + std::string(name) + "' is ambiguous: " + state_->files.Display(file) + " and " +
                             state_->files.Display(binary));
        file = binary;
    }
    return state_->Parse(state_, state_->files.Read(file), file);
}

std::shared_ptr<Prefab> Resources::ParsePrefab(std::string_view text, const std::filesystem::path& file) {
    return state_->Parse(state_, text, std::filesystem::absolute(file));
}

}  // namespace engine
