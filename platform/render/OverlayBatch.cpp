/*
 * Turns rectangles and quads into a flat vertex list, plus runs that tell which texture each
 * stretch of it uses.
 */
#include "platform/render/OverlayBatch.h"

namespace engine {

void OverlayBatch::AddRect(const Rect& pixels, const ColorF& color) { AddRect(pixels, color, nullptr); }

void OverlayBatch::AddRect(const Rect& pixels, const ColorF& color, std::shared_ptr<Texture2D> texture,
                           const Rect& uv) {
    AddQuad({Vec2{pixels.XMin(), pixels.YMin()}, Vec2{pixels.XMax(), pixels.YMin()}, Vec2{pixels.XMax(), pixels.YMax()},
             Vec2{pixels.XMin(), pixels.YMax()}},
            {Vec2{uv.XMin(), uv.YMin()}, Vec2{uv.XMax(), uv.YMin()}, Vec2{uv.XMax(), uv.YMax()},
             Vec2{uv.XMin(), uv.YMax()}},
            color, std::move(texture));
}

void OverlayBatch::AddQuad(const std::array<Vec2, 4>& corners, const std::array<Vec2, 4>& uv, const ColorF& color,
                           std::shared_ptr<Texture2D> texture) {
    // Only the last run can grow, which keeps the draw order: textures A, A, B, A give three runs,
    // not two.
    if (runs_.empty() || runs_.back().texture != texture)
        runs_.push_back({std::move(texture), static_cast<std::uint32_t>(vertices_.size()), 0});
    const Rgba8 c = Rgba8::FromColor(color);
    // Two triangles, clockwise with y up: bottom-left, top-left, top-right, then bottom-left,
    // top-right, bottom-right.
    for (int i : {0, 3, 2, 0, 2, 1}) vertices_.push_back({corners[i].x, corners[i].y, 0.0f, uv[i].x, uv[i].y, c});
    runs_.back().vertexCount += 6;
}

void OverlayBatch::Reset(int width, int height) {
    width_ = width;
    height_ = height;
    vertices_.clear();
    runs_.clear();
}

}  // namespace engine
