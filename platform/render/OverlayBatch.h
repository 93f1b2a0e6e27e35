#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/ColorF.h"
#include "platform/core/Rect.h"
#include "platform/core/Rgba8.h"
#include "platform/core/Vec2.h"

namespace engine {

class Texture2D;

/// Screen-space quads in pixels (origin bottom-left, y up), drawn in the order added with alpha
/// blending and no depth test by the "UI" shader: texture colour times the given colour.
class OverlayBatch {
public:
    struct Vertex {
        float x, y, z;
        float u, v;
        Rgba8 color;
    };
    /// Consecutive quads that share a texture; one draw call each.
    struct Run {
        std::shared_ptr<Texture2D> texture;
        std::uint32_t firstVertex;
        std::uint32_t vertexCount;
    };

    /// The screen size in pixels for this frame.
    int Width() const { return width_; }
    int Height() const { return height_; }

    /// A solid rectangle.
    void AddRect(const Rect& pixels, const ColorF& color);
    /// A textured rectangle; uv is the part of the texture to show (0..1, bottom-left origin).
    /// No texture draws the colour alone.
    void AddRect(const Rect& pixels, const ColorF& color, std::shared_ptr<Texture2D> texture,
                 const Rect& uv = {0, 0, 1, 1});
    /// A general quad: corners and their uv in order bottom-left, bottom-right, top-right, top-left.
    void AddQuad(const std::array<Vec2, 4>& corners, const std::array<Vec2, 4>& uv, const ColorF& color,
                 std::shared_ptr<Texture2D> texture);

    /// Renderer use.
    void Reset(int width, int height);
    const std::vector<Vertex>& Vertices() const { return vertices_; }
    const std::vector<Run>& Runs() const { return runs_; }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Vertex> vertices_;
    std::vector<Run> runs_;
};

}  // namespace engine
