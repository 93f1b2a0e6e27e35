/*
 * Supplies the script components, the enum and the settings that asset tests share. Each component
 * lists its fields in Describe, which ties a text name to a member, and is entered in the global
 * registry under its own name. The Awake methods copy what is visible at that moment into plain
 * members, so a test can check afterwards whether parents, roots and references were already in
 * place.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/assets/Resources.h"
#include "platform/core/ColorF.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/FieldReader.h"
#include "platform/core/Mesh.h"
#include "platform/core/Script.h"
#include "platform/render/Material.h"
#include "platform/render/Texture2D.h"

namespace assets_test {

enum class Mode { Slow, Fast };

}  // namespace assets_test

// Pairs each enumerator with its text name. A new Mode value needs an entry here, and the
// specialization has to come before the first use of EnumNames<Mode>, which is why the namespace
// is closed around it.
template <>
struct engine::EnumNames<assets_test::Mode> {
    static constexpr std::pair<assets_test::Mode, std::string_view> kValues[] = {{assets_test::Mode::Slow, "Slow"},
                                                                                 {assets_test::Mode::Fast, "Fast"}};
};

namespace assets_test {

struct Tuning {
    float speed = 1.0f;
    std::vector<int> steps;
    static void Describe(engine::Describer<Tuning>& d) {
        d.Field("speed", &Tuning::speed).Field("steps", &Tuning::steps);
    }
};

/// Points at other objects; records what it saw when it woke.
class Probe : public engine::Script {
public:
    static void Describe(engine::Describer<Probe>& d) {
        // Optional() applies to the field added just before it, so the order of this chain
        // matters. The three references may stay unset.
        d.Field("up", &Probe::up)
            .Optional()
            .Field("root", &Probe::root)
            .Optional()
            .Field("peer", &Probe::peer)
            .Optional()
            .Field("lookFor", &Probe::lookFor);
    }
    void Awake() override {
        ++awakeCount;
        // Kept as seen now, so that a later change of parent does not alter what the test reads.
        parentAtAwake = GetGameObject().Parent();
        // An empty lookFor skips the search and leaves the result false.
        foundAtAwake = !lookFor.empty() && GetEngine().FindRoot(lookFor) != nullptr;
    }
    void Start() override { ++startCount; }

    engine::Ref<engine::GameObject> up;
    engine::Ref<engine::GameObject> root;
    engine::Ref<Probe> peer;
    std::string lookFor;
    int awakeCount = 0;
    int startCount = 0;
    // Not owned; valid only as long as the parent object lives.
    engine::GameObject* parentAtAwake = nullptr;
    bool foundAtAwake = false;
};

/// One field of every kind an asset file can set.
class Holder : public engine::Script {
public:
    static void Describe(engine::Describer<Holder>& d) {
        d.Field("count", &Holder::count)
            .Field("mode", &Holder::mode)
            .Field("color", &Holder::color)
            .Field("tuning", &Holder::tuning)
            .Field("probe", &Holder::probe)
            .Optional()
            .Field("tip", &Holder::tip)
            .Optional()
            .Field("bodyProbe", &Holder::bodyProbe)
            .Optional()
            .Field("segment", &Holder::segment)
            .Field("material", &Holder::material)
            .Field("mesh", &Holder::mesh)
            .Field("texture", &Holder::texture);
    }
    // True only if all three references are set by the time Awake runs; one missing reference
    // makes it false.
    void Awake() override { referencesSetAtAwake = probe && tip && bodyProbe; }

    int count = 0;
    Mode mode = Mode::Slow;
    engine::ColorF color{};
    Tuning tuning;
    engine::Ref<Probe> probe;
    engine::Ref<engine::GameObject> tip;
    engine::Ref<Probe> bodyProbe;
    // Assets are held by shared ownership, unlike the Ref members above, which point at objects
    // and components.
    std::shared_ptr<engine::Prefab> segment;
    std::shared_ptr<engine::Material> material;
    std::shared_ptr<engine::Mesh> mesh;
    std::shared_ptr<engine::Texture2D> texture;
    bool referencesSetAtAwake = false;
};

/// Needs one reference and does without another.
class Wired : public engine::Script {
public:
    static void Describe(engine::Describer<Wired>& d) {
        // Only spare is followed by Optional(), so target is the reference that must be given.
        d.Field("target", &Wired::target).Field("spare", &Wired::spare).Optional();
    }

    engine::Ref<engine::GameObject> target;
    engine::Ref<Probe> spare;
};

// Call this before instantiating anything that names these components. The registry is global, so
// the entries are not tied to one engine.
inline void RegisterTestComponents() {
    engine::ComponentRegistry::Global().Register<Probe>("Probe");
    engine::ComponentRegistry::Global().Register<Holder>("Holder");
    engine::ComponentRegistry::Global().Register<Wired>("Wired");
}

/// The committed test assets (written by tools/gltf_prefab.py from tests/platform/assets/*.prefab.json).
inline std::filesystem::path TestAssetRoot() {
    // QUILLO_SOURCE_DIR has to be defined for each target that includes this header, because the
    // inline body is compiled there.
    return std::filesystem::path(QUILLO_SOURCE_DIR) / "tests/platform/assets/Assets";
}

/// Resources over the committed test assets.
inline engine::ResourcesSettings TestSettings() {
    // Returned by value, so a test can change its copy without affecting others; only assetRoot
    // departs from the defaults.
    engine::ResourcesSettings settings;
    settings.assetRoot = TestAssetRoot();
    return settings;
}

}  // namespace assets_test
