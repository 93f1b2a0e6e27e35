#pragma once

#include <memory>

#include "platform/core/Component.h"

namespace engine {

class Mesh;
template <class C>
class Describer;

/// Holds the mesh that the MeshRenderer on the same object draws.
class MeshFilter final : public Component {
public:
    const std::shared_ptr<Mesh>& SharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }
    static void Describe(Describer<MeshFilter>& d);

private:
    std::shared_ptr<Mesh> mesh_;
};

}  // namespace engine
