#pragma once

#include <memory>

#include "platform/core/Component.h"

namespace engine {

class Mesh;

/// Holds the mesh that the MeshRenderer on the same object draws.
class MeshFilter final : public Component {
public:
    const std::shared_ptr<Mesh>& SharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }

private:
    std::shared_ptr<Mesh> mesh_;
};

}  // namespace engine
