/*
 * Loads levels into a headless engine and turns them into the figures the rules judge. The
 * constructor reads the rider's tuning from the Main scene and the mask camera's from the finish
 * rig; Load then instantiates a level, starts it with that tuning and fills the survey.
 * EnclosedAreas renders route curves through the rig's mask and measures the connected pieces.
 * OverlayLevels changes the default resource settings, so it has to run before a fixture is built.
 */
#include "tests/levels/LevelFixture.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <stdexcept>

#include "app/RegisterAllTypes.h"
#include "drawing/MaskRenderer.h"
#include "game/CrayonColorDefinition.h"
#include "game/CrayonItem.h"
#include "game/Goal.h"
#include "game/Level.h"
#include "game/Me.h"
#include "game/Surfer.h"
#include "platform/assets/Instantiate.h"
#include "platform/assets/Prefab.h"
#include "platform/assets/Resources.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"
#include "road/DynamicRoad.h"

namespace {

/// The rider tuning as the Main scene sets it.
Me::Settings MainSceneRiderSettings() {
    // Reads the component's JSON from the scene's nodes without instantiating the scene. The first
    // component of type "Main" decides, and at() throws on a missing key, so a lost setting is
    // reported and the defaults in Me::Settings do not stand in for it.
    const auto scene = engine::Resources::Default().LoadScene("Main");
    for (const auto& node : scene->Nodes()) {
        for (const auto& component : node.components) {
            if (component.value("type", "") != "Main") continue;
            const auto& json = component.at("meSettings");
            Me::Settings settings;
            settings.zSpeed = json.at("zSpeed").get<float>();
            settings.shorteningSpeed = json.at("shorteningSpeed").get<float>();
            return settings;
        }
    }
    throw std::runtime_error("the Main scene has no Main component");
}

}  // namespace

// The engine is declared before the driver in the class, so it exists when the driver receives it
// and is destroyed after it.
LevelFixture::LevelFixture() : driver(engine, engine::HeadlessDriverSettings{64, 48, 1.0f / 60.0f}) {
    RegisterAllTypes();
    const Me::Settings rider = MainSceneRiderSettings();
    tuning.zSpeed = rider.zSpeed;
    tuning.shorteningSpeed = rider.shorteningSpeed;

    engine::GameObject* rig =
        engine::Instantiate(*engine::Resources::Default().LoadPrefab("Prefabs/FinishRig"), nullptr);
    mask = rig->GetComponentInChildren<MaskRenderer>(true);
    const engine::Camera& camera = *mask->myCamera;
    // Taken from the same camera that EnclosedAreas renders with, so the height rule and the area
    // rule judge by one view.
    tuning.maskCameraY = camera.GetTransform().Position().y;
    tuning.maskNear = camera.NearClipPlane();
    tuning.maskFar = camera.FarClipPlane();
}

void LevelFixture::Load(int index) { Load("Levels/Level" + std::to_string(index), false); }

void LevelFixture::Load(const std::string& path, bool fromBlender) {
    std::string name = path.substr(path.rfind('/') + 1);
    engine::GameObject* instance = engine::Instantiate(*engine::Resources::Default().LoadPrefab(path), nullptr);
    level = instance->GetComponent<Level>();
    // ASSERT leaves only this function, so callers wrap Load in ASSERT_NO_FATAL_FAILURE to stop as
    // well.
    ASSERT_NE(level, nullptr) << name << ": the template's root has no Level";
    const DynamicRoad* road = instance->GetComponentInChildren<DynamicRoad>();
    ASSERT_NE(road, nullptr) << name << ": the template has no road";
    if (fromBlender) name = "curve '" + road->GetGameObject().Name() + "'";

    // Items, the goal and the rider as placed, before the level hides its goal.
    survey = {};
    survey.name = name;
    // Names and positions are held here for now, because Place needs the route samples and those
    // are taken only after ManualStart.
    std::vector<std::pair<std::string, engine::Vec3>> items;
    for (CrayonItem* item : instance->GetComponentsInChildren<CrayonItem>()) {
        items.emplace_back(item->GetGameObject().Name(), item->GetTransform().Position());
    }
    std::vector<engine::Vec3> goals;
    for (Goal* goal : instance->GetComponentsInChildren<Goal>()) goals.push_back(goal->GetTransform().Position());

    Surfer* surfer = engine::Instantiate(*engine::Resources::Default().LoadPrefab("Prefabs/Surfer"), nullptr)
                         ->GetComponent<Surfer>();
    Me::Settings settings;
    settings.zSpeed = tuning.zSpeed;
    settings.shorteningSpeed = tuning.shorteningSpeed;
    // An exception from the start becomes a fatal failure that carries the level's name, and the
    // survey is not filled from a level that failed to start.
    ASSERT_NO_THROW(level->ManualStart(settings, CrayonColorDefinition{}, *surfer)) << name;

    // Must come before the Place calls: with no samples, NearestSample would return 0 for
    // everything.
    survey.samples = LevelSurvey::SampleRoute(level->Road(), kSampleStep);
    survey.thickness = level->Road().thickness;
    for (const auto& [itemName, position] : items) survey.Place(survey.items, itemName, position);
    for (const auto& position : goals) survey.Place(survey.goals, "Goal", position);
}

std::vector<float> LevelFixture::EnclosedAreas(std::span<const std::shared_ptr<Brisko::QuadraticBSpline3>> curves) {
    mask->Render(curves);
    // Runs one engine step between the request and the check below, which throws if the mask is
    // still not available, so no areas are measured from an unfinished one.
    driver.Step();
    if (!mask->RenderingComplete()) throw std::runtime_error("the mask was not read back");

    // Walk the mask through IsMasked at every pixel's centre, as the finish asks it.
    const engine::Camera& camera = *mask->myCamera;
    const int w = camera.TargetTexture()->Width();
    const int h = camera.TargetTexture()->Height();
    const float size = camera.OrthographicSize();
    const float aspect = camera.Aspect();
    const engine::Vec3 centre = camera.GetTransform().Position();
    // The orthographic size is half the view's height, hence the factor 2. With size 30, aspect 1
    // and 600 pixels across, a pixel is 60 / 600 = 0.1 units wide.
    const float pixelX = 2.0f * size * aspect / static_cast<float>(w);
    const float pixelZ = 2.0f * size / static_cast<float>(h);
    // 1 marks an enclosed pixel not yet counted. The fill below sets it to 0, so the same array
    // also records what was visited.
    std::vector<char> open(static_cast<std::size_t>(w * h));
    for (int iz = 0; iz < h; ++iz) {
        for (int ix = 0; ix < w; ++ix) {
            const engine::Vec3 p{centre.x - size * aspect + (static_cast<float>(ix) + 0.5f) * pixelX, 0.0f,
                                 centre.z - size + (static_cast<float>(iz) + 0.5f) * pixelZ};
            open[static_cast<std::size_t>(ix + iz * w)] = mask->IsMasked(p) ? 0 : 1;
        }
    }
    std::vector<float> areas;
    std::deque<int> queue;
    for (int start = 0; start < w * h; ++start) {
        // Each pixel still open here belongs to a piece no earlier fill reached, so it starts a
        // new one.
        if (!open[static_cast<std::size_t>(start)]) continue;
        int count = 0;
        // Cleared when queued, not when taken out; otherwise a pixel reached from two neighbours
        // would be queued and counted twice.
        open[static_cast<std::size_t>(start)] = 0;
        queue.push_back(start);
        while (!queue.empty()) {
            const int i = queue.front();
            queue.pop_front();
            ++count;
            // Undoes the index ix + iz * w: with w = 10, index 23 is x = 3, z = 2.
            const int x = i % w;
            const int z = i / w;
            // Only pixels sharing a side connect, so areas that touch at a corner remain separate
            // pieces.
            const int neighbours[4][2] = {{x - 1, z}, {x + 1, z}, {x, z - 1}, {x, z + 1}};
            for (const auto& [nx, nz] : neighbours) {
                // Checked before the index is formed: at x = 0 the left neighbour would otherwise
                // be the last pixel of the previous row.
                if (nx < 0 || nz < 0 || nx >= w || nz >= h) continue;
                const auto k = static_cast<std::size_t>(nx + nz * w);
                if (!open[k]) continue;
                open[k] = 0;
                queue.push_back(nx + nz * w);
            }
        }
        // Pixel count times the area of one pixel: 150000 pixels of 0.1 by 0.1 units make 1500
        // units².
        areas.push_back(static_cast<float>(count) * pixelX * pixelZ);
    }
    return areas;
}

std::vector<std::string> OverlayLevels() {
    const char* overlay = std::getenv("QUILLO_LEVELS_OVERLAY");
    // An empty variable counts as unset, and the default settings are left untouched.
    if (overlay == nullptr || *overlay == '\0') return {};
    engine::ResourcesSettings settings;
    settings.overlayRoot = overlay;
    engine::Resources::SetDefaultSettings(settings);
    std::vector<std::string> paths;
    const std::filesystem::path folder = std::filesystem::path(overlay) / "Resources" / "Levels";
    // Thrown because an empty list would look like a run with nothing to check, and a mistyped
    // folder would go unnoticed.
    if (!std::filesystem::is_directory(folder)) throw std::runtime_error(folder.string() + " is not a folder");
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const auto extension = entry.path().extension();
        // The extension is dropped to match the form of the committed paths: Hill.glb becomes
        // "Levels/Hill".
        if (extension == ".gltf" || extension == ".glb") paths.push_back("Levels/" + entry.path().stem().string());
    }
    // Directory iteration has no specified order; sorting keeps the order of the cases stable
    // between runs.
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::string Lines(const std::vector<std::string>& messages) {
    std::string text;
    for (const auto& m : messages) text += m + "\n";
    return text;
}
