/*
 * Draws meshes from GL buffers cached under each mesh's address. Draw finds or creates the entry,
 * has Upload fill it when it is new or the mesh's version differs, then issues the indexed draw.
 * Entries refer to their meshes weakly, so caching does not keep a mesh alive; Sweep is what
 * releases the buffers of dead ones in between.
 */
#include "platform/render/detail/MeshCache.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Mesh.h"
#include "platform/render/GraphicsContext.h"
#include "platform/render/detail/Gl.h"

namespace engine {

MeshCache::~MeshCache() {
    if (!GraphicsContext::Exists()) return;
    for (auto& [key, entry] : entries_) Free(entry);
}

void MeshCache::Free(Entry& entry) {
    glDeleteVertexArrays(1, &entry.vao);
    glDeleteBuffers(1, &entry.vbo);
    glDeleteBuffers(1, &entry.ebo);
}

void MeshCache::Draw(const std::shared_ptr<Mesh>& mesh) {
    auto [it, inserted] = entries_.try_emplace(mesh.get());
    Entry& entry = it->second;
    // Same address, different mesh: the old one died and its memory was reused.
    if (!inserted && entry.mesh.lock() != mesh) {
        // The GL names must be freed before the reset forgets them; the zeroed vao then leads into
        // the creation branch below.
        Free(entry);
        entry = {};
    }
    if (!entry.vao) {
        entry.mesh = mesh;
        glGenVertexArrays(1, &entry.vao);
        glGenBuffers(1, &entry.vbo);
        glGenBuffers(1, &entry.ebo);
        Upload(entry, *mesh);
    } else if (entry.version != mesh->Version()) {
        Upload(entry, *mesh);
    }
    // Zero for a mesh without triangles and for one whose indices Upload rejected.
    if (entry.indexCount == 0) return;
    glBindVertexArray(entry.vao);
    glDrawElements(GL_TRIANGLES, entry.indexCount, GL_UNSIGNED_INT, nullptr);
}

void MeshCache::Upload(Entry& entry, const Mesh& mesh) {
    entry.version = mesh.Version();
    const std::size_t n = mesh.Vertices().size();
    // One buffer, one block per stream; a stream whose length differs from the positions is left
    // out and the shader sees its constant default (white colour, up normal).
    struct Stream {
        const void* data;
        std::size_t count;
        std::size_t size;
        GLuint location;
        GLint components;
        GLenum type;
        GLboolean normalized;
    };
    const Stream streams[] = {
        {mesh.Vertices().data(), mesh.Vertices().size(), sizeof(Vec3), 0, 3, GL_FLOAT, GL_FALSE},
        {mesh.Normals().data(), mesh.Normals().size(), sizeof(Vec3), 1, 3, GL_FLOAT, GL_FALSE},
        {mesh.Tangents().data(), mesh.Tangents().size(), sizeof(Vec4), 2, 4, GL_FLOAT, GL_FALSE},
        {mesh.Uv().data(), mesh.Uv().size(), sizeof(Vec2), 3, 2, GL_FLOAT, GL_FALSE},
        {mesh.Colors().data(), mesh.Colors().size(), sizeof(Rgba8), 4, 4, GL_UNSIGNED_BYTE, GL_TRUE},
    };
    // Four vertices with only 12-byte positions and 8-byte uvs need 48 + 32 = 80 bytes, the uv
    // block starting at offset 48.
    std::size_t total = 0;
    for (const Stream& s : streams)
        if (s.count == n) total += s.size * n;
    std::vector<unsigned char> bytes(total);
    const GLenum usage = mesh.IsDynamic() ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    glBindVertexArray(entry.vao);
    glBindBuffer(GL_ARRAY_BUFFER, entry.vbo);
    std::size_t offset = 0;
    for (const Stream& s : streams) {
        if (s.count != n || n == 0) {
            // The vertex array remembers enabled attributes, so a stream dropped since the last
            // upload has to be switched off explicitly.
            glDisableVertexAttribArray(s.location);
            continue;
        }
        std::memcpy(bytes.data() + offset, s.data, s.size * n);
        glEnableVertexAttribArray(s.location);
        glVertexAttribPointer(s.location, s.components, s.type, s.normalized, static_cast<GLsizei>(s.size),
                              reinterpret_cast<const void*>(offset));
        offset += s.size * n;
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(total), bytes.data(), usage);
    // The element buffer binding is stored in the bound vertex array, so this must happen before
    // that is unbound; Draw then needs to bind only the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, entry.ebo);
    const auto& indices = mesh.Triangles();
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), usage);
    entry.indexCount = static_cast<int>(indices.size());
    glBindVertexArray(0);
    // Vertices shrunk after the triangles were set: drawing would read past the buffer.
    for (std::uint32_t i : indices)
        if (i >= n) {
            // The version was already recorded above, so the warning appears once per mesh version
            // rather than on every draw, and a changed mesh is checked again.
            Log::Warning("MeshCache: mesh '" + mesh.Name() + "' has an index past its " + std::to_string(n) +
                         " vertices; it is not drawn");
            entry.indexCount = 0;
            break;
        }
}

void MeshCache::Sweep() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.mesh.expired()) {
            Free(it->second);
            // Erasing invalidates the iterator, so the loop continues from the one erase returns.
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
