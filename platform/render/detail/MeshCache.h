#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace engine {

class Mesh;

/// GL buffers for the meshes the renderer draws, re-uploaded when a mesh's Version() changes and
/// dropped once the mesh is gone. Needs the context current.
class MeshCache {
public:
    MeshCache() = default;
    ~MeshCache();
    MeshCache(const MeshCache&) = delete;
    MeshCache& operator=(const MeshCache&) = delete;

    /// Binds the mesh's vertex array (uploading first when needed) and draws its triangles.
    void Draw(const std::shared_ptr<Mesh>& mesh);
    /// Frees the buffers of meshes that no longer exist.
    void Sweep();

private:
    struct Entry {
        std::weak_ptr<Mesh> mesh;
        std::uint64_t version = 0;
        unsigned vao = 0;
        unsigned vbo = 0;
        unsigned ebo = 0;
        int indexCount = 0;
    };
    static void Upload(Entry& entry, const Mesh& mesh);
    static void Free(Entry& entry);

    std::unordered_map<const Mesh*, Entry> entries_;
};

}  // namespace engine
