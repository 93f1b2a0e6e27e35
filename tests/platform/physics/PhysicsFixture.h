#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Mesh.h"
#include "platform/core/Script.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"

namespace engine::test {

/// Records the colliders it is told about.
class TriggerProbe : public Script {
public:
    void OnTriggerEnter(Collider& other) override { entered.push_back(&other); }
    std::vector<Collider*> entered;
};

/// An engine with helpers that build bodies and surfaces; frames of 1/60 s.
class PhysicsTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    GameObject* StaticMesh(std::shared_ptr<Mesh> mesh, std::shared_ptr<PhysicMaterial> material = nullptr) {
        GameObject* go = engine_.CreateGameObject(mesh->Name());
        go->AddComponent<MeshCollider>(MeshColliderSettings{mesh, false, std::move(material)});
        return go;
    }

    /// A box object at position; a dynamic body unless body is empty (then static).
    GameObject* Box(const std::string& name, const Vec3& position, BoxColliderSettings box = {},
                    std::optional<RigidbodySettings> body = RigidbodySettings{}) {
        GameObject* go = engine_.CreateGameObject(name);
        go->GetTransform().SetPosition(position);
        if (body) go->AddComponent<Rigidbody>(*body);
        go->AddComponent<BoxCollider>(box);
        return go;
    }

    void Run(float seconds) { engine_.StepSeconds(seconds, kFrame); }

    Engine engine_;
};

}  // namespace engine::test
