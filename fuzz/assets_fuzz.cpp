// Arbitrary bytes as a prefab file: every input either loads and instantiates, or fails with one
// AssetError and leaves the scene empty. Any other exception, any read outside a buffer and any
// undefined behaviour (the sanitizers check) is a finding.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "platform/assets/AssetError.h"
#include "platform/assets/Instantiate.h"
#include "platform/assets/Prefab.h"
#include "platform/assets/Resources.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/RegisterRenderTypes.h"

namespace {

// An empty asset folder of its own: URIs in the input find nothing to read, and nothing outside.
engine::Resources& FuzzResources() {
    static engine::Resources resources = [] {
        char folder[] = "/tmp/quillo-assets-fuzz-XXXXXX";
        if (!mkdtemp(folder)) std::abort();
        engine::ResourcesSettings settings;
        settings.assetRoot = std::filesystem::path(folder) / "Assets";
        std::filesystem::create_directories(settings.assetRoot / "Resources");
        return engine::Resources(settings);
    }();
    return resources;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetStderrEnabled(false);
    engine::RegisterRenderTypes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Resources& resources = FuzzResources();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::shared_ptr<engine::Prefab> prefab;
    try {
        prefab = resources.ParsePrefab(text, resources.AssetRoot() / "Resources" / "Input.gltf");
    } catch (const engine::AssetError&) {
        return 0;
    }
    engine::Engine engine;
    try {
        if (prefab->Roots().size() == 1)
            engine::Instantiate(*prefab, nullptr);
        else
            engine::InstantiateScene(*prefab, engine);
    } catch (const engine::AssetError&) {
        if (!engine.Roots().empty()) std::abort();  // a failed build must leave nothing behind
    }
    return 0;
}
