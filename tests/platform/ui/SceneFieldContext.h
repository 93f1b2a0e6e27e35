#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/FieldContext.h"
#include "platform/core/GameObject.h"

namespace engine::test {

/// Configures components of an existing tree from JSON, as the asset loader would: node paths are
/// relative to the configured object, references resolve in Finish.
class SceneFieldContext final : public FieldContext {
public:
    SceneFieldContext() = default;
    /// For reading fields straight into a component of self (FieldTable::Read, ComponentType::Configure).
    explicit SceneFieldContext(GameObject& self) : self_(&self) {}

    /// Sets the fields of object's component of the registered type named object["type"].
    void Configure(GameObject& object, const nlohmann::json& fields) {
        self_ = &object;
        const ComponentType* type = ComponentRegistry::Global().Find(fields.at("type").get<std::string>());
        if (!type) throw FieldError("unregistered type");
        type->Configure(*type->find(object), fields, *this);
    }
    void Finish() {
        for (auto& work : deferred_) work();
        deferred_.clear();
    }

    GameObject& Self() override { return *self_; }
    /// Child names separated by '/'; ".." goes up.
    GameObject* FindNode(GameObject& from, std::string_view path) override {
        GameObject* at = &from;
        while (at && !path.empty()) {
            const std::size_t slash = path.find('/');
            const std::string_view part = path.substr(0, slash);
            path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
            at = part == ".." ? at->Parent() : at->Find(part);
        }
        return at;
    }
    std::shared_ptr<Prefab> LoadPrefab(std::string_view) override { return nullptr; }
    std::shared_ptr<Material> FindMaterial(const nlohmann::json&) override { return nullptr; }
    std::shared_ptr<Mesh> FindMesh(const nlohmann::json&) override { return nullptr; }
    void Defer(std::function<void()> work) override { deferred_.push_back(std::move(work)); }

    /// With no textures listed, textures are refused as by a context that reads no files.
    std::shared_ptr<Texture2D> LoadTexture(std::string_view path) override {
        if (textures.empty()) return FieldContext::LoadTexture(path);
        auto it = textures.find(path);
        if (it == textures.end()) throw FieldError("no texture '" + std::string(path) + "'");
        return it->second;
    }

    std::map<std::string, std::shared_ptr<Texture2D>, std::less<>> textures;

private:
    GameObject* self_ = nullptr;
    std::vector<std::function<void()>> deferred_;
};

}  // namespace engine::test
