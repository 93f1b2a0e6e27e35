/*
 * Turns a route's curves into a grid of 1s and 0s, where 0 marks the pixels that the drawn outline
 * closes off. Render fits the camera over the curves, gives the mesh filter a thin ribbon along
 * them and notes the frame; RenderingComplete, polled in a later frame, reads the target back and
 * has MakeMask flood the outside. PixelCenter and IsMasked then convert between pixels and world
 * x/z, and throw until the grid exists. Both use the camera as it stands at the call, so it must
 * stay where Render put it while the mask is in use.
 */
#include "drawing/MaskRenderer.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/FloatText.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/Mesh.h"
#include "platform/core/Rect.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture2D.h"

using engine::Vec3;

namespace {
// Local y given to the camera. The ribbon keeps the curves' own heights, so the camera's clip
// range, measured from here, has to take them in.
constexpr float kCameraHeight = 10.0f;
// Leaves 2.5% of the span free on either side, which keeps the outline off the image's edge and
// lets the fill run round it from the corner.
constexpr float kMargin = 1.05f;
// A little over sqrt(2): a diagonal run of the line still covers every pixel it crosses.
constexpr float kLineWidthPerPixel = 1.414567f;

/// Makes the active render texture the given one and puts the previous one back when it goes.
class ActiveTargetScope {
public:
    // previous_ is initialised before the body runs, so it holds the target that was active before
    // the switch.
    explicit ActiveTargetScope(std::shared_ptr<engine::RenderTexture> target)
        : previous_(engine::RenderTexture::Active()) {
        engine::RenderTexture::SetActive(std::move(target));
    }
    ~ActiveTargetScope() { engine::RenderTexture::SetActive(std::move(previous_)); }
    // A copy would restore the previous target a second time, at the wrong moment.
    ActiveTargetScope(const ActiveTargetScope&) = delete;
    ActiveTargetScope& operator=(const ActiveTargetScope&) = delete;

private:
    std::shared_ptr<engine::RenderTexture> previous_;
};
}  // namespace

void MaskRenderer::Describe(engine::Describer<MaskRenderer>& d) {
    d.Field("lineDivision", &MaskRenderer::lineDivision)
        .Field("myCamera", &MaskRenderer::myCamera)
        .Field("meshFilter", &MaskRenderer::meshFilter)
        .Field("meshRenderer", &MaskRenderer::meshRenderer);
}

// Both the sample spacing and the point counts come from the division; zero would end up as a
// divisor in AddCurveVertices.
void MaskRenderer::CheckDivision(int div, const char* who) {
    if (div < 1)
        throw std::invalid_argument(std::string(who) + ": the division must be at least 1, got " + std::to_string(div));
}

// Sets position and size but not rotation: the camera must already look straight down. Bad input
// throws before anything changes, so an earlier mask survives a rejected call.
void MaskRenderer::Render(Curves curves) {
    if (curves.empty()) throw std::invalid_argument("MaskRenderer.Render: no curves to draw on '" + Name() + "'");
    CheckDivision(lineDivision, "MaskRenderer.Render: lineDivision");
    engine::Camera& camera = *myCamera;
    const std::shared_ptr<engine::RenderTexture>& target = camera.TargetTexture();
    if (!target)
        throw std::runtime_error("MaskRenderer.Render: myCamera '" + camera.Name() + "' has no target texture");
    engine::MeshFilter& filter = *meshFilter;

    // From here until the next successful RenderingComplete, queries throw instead of answering
    // from the old route.
    mask_.reset();
    // The limits start inverted so that the first sphere replaces all four; with no curves they
    // would stay that way, hence the check for an empty list.
    float minX = engine::Mathf::kMax;
    float maxX = -engine::Mathf::kMax;
    float minZ = engine::Mathf::kMax;
    float maxZ = -engine::Mathf::kMax;
    for (const auto& curve : curves) {
        const Vec3& m = curve->boundingSphereCenter;
        const float r = curve->boundingSphereRadius;
        minX = std::min(minX, m.x - r);
        maxX = std::max(maxX, m.x + r);
        minZ = std::min(minZ, m.z - r);
        maxZ = std::max(maxZ, m.z + r);
    }
    const float xSpan = (maxX - minX) * kMargin;
    const float zSpan = (maxZ - minZ) * kMargin;

    camera.SetOrthographic(true);
    // Orthographic size is half the view's height. Spans of 200 by 100 become 210 by 105 with the
    // margin, giving a size of 105.
    camera.SetOrthographicSize(std::max(xSpan, zSpan) * 0.5f);
    camera.GetTransform().SetLocalPosition({(minX + maxX) * 0.5f, kCameraHeight, (minZ + maxZ) * 0.5f});

    const int w = target->Width();
    const int h = target->Height();
    const float xPerPixel = xSpan / static_cast<float>(w);
    const float zPerPixel = zSpan / static_cast<float>(h);
    // The coarser axis decides the width. With 210 by 105 units on a 512 x 512 target, a pixel is
    // 0.410 by 0.205 units, and the line is about 0.580 wide.
    const float lineWidth = std::max(xPerPixel, zPerPixel) * kLineWidthPerPixel;
    engine::Log::Info(engine::FloatText::Format(lineWidth) + " " + engine::FloatText::Format(xPerPixel) + " " +
                      engine::FloatText::Format(zPerPixel));

    std::shared_ptr<engine::Mesh> line = GenerateLineMesh(curves, Vec3(0, 1, 0), lineWidth, lineDivision);
    // Counted now because the mesh pointer is moved away on the next line.
    const std::size_t vertexCount = line->Vertices().size();
    filter.SetSharedMesh(std::move(line));
    engine::Log::Info("MaskRenderer.Render() : X " + engine::FloatText::Format(minX) + " " +
                      engine::FloatText::Format(maxX) + " Z " + engine::FloatText::Format(minZ) + " " +
                      engine::FloatText::Format(maxZ) + " Curves=" + std::to_string(curves.size()) + " " +
                      std::to_string(vertexCount));

    camera.SetEnabled(true);
    frameCount_ = GetEngine().GetTime().frameCount;
    renderCalled_ = true;
}

// Returns true once per Render, in the call that builds the mask; before and after that it returns
// false, so false alone does not mean that no mask exists.
bool MaskRenderer::RenderingComplete() {
    if (!renderCalled_) return false;
    // The frame counter must have moved past the one noted in Render, giving the enabled camera a
    // frame in which to draw.
    if (frameCount_ >= GetEngine().GetTime().frameCount) return false;

    engine::Camera& camera = *myCamera;
    std::shared_ptr<engine::RenderTexture> target = camera.TargetTexture();
    if (!target)
        throw std::runtime_error("MaskRenderer.RenderingComplete: myCamera '" + camera.Name() +
                                 "' has no target texture");
    const int w = target->Width();
    const int h = target->Height();
    engine::Texture2D image(w, h);
    {
        // target is this method's own copy of the pointer, so moving it leaves the camera's
        // intact. It is null afterwards, which is why the size was read first.
        ActiveTargetScope scope(std::move(target));
        image.ReadPixels(engine::Rect(0, 0, static_cast<float>(w), static_cast<float>(h)), 0, 0);
    }
    mask_ = MakeMask(image.GetPixels(), w, h);
    maskWidth_ = w;
    maskHeight_ = h;
    // Cleared last: if the read-back or the fill throws, the request stays pending and can be
    // tried again.
    renderCalled_ = false;
    return true;
}

const engine::Camera& MaskRenderer::MaskCamera() const {
    if (!mask_) throw std::runtime_error("RenderingCompleteを待て");
    return *myCamera;
}

// The inverse of IsMasked's mapping, with y fixed at 0. With size 10, aspect 1, the camera at x 0
// and a width of 4, column 0 lies at -7.5 and column 3 at 7.5.
Vec3 MaskRenderer::PixelCenter(int ix, int iz) const {
    const engine::Camera& camera = MaskCamera();
    const float size = camera.OrthographicSize();
    const float aspect = camera.Aspect();
    const Vec3 c = camera.GetTransform().Position();
    return {
        c.x - size * aspect + (static_cast<float>(ix) + 0.5f) * size * aspect * 2.0f / static_cast<float>(maskWidth_),
        0, c.z - size + (static_cast<float>(iz) + 0.5f) * size * 2.0f / static_cast<float>(maskHeight_)};
}

// True for the outline and for the flooded outside, false for enclosed pixels and also for points
// off the image.
bool MaskRenderer::IsMasked(const Vec3& p) const {
    const engine::Camera& camera = MaskCamera();
    const float size = camera.OrthographicSize();
    const float aspect = camera.Aspect();
    const Vec3 c = camera.GetTransform().Position();
    const float x = (p.x - (c.x - size * aspect)) * static_cast<float>(maskWidth_) / (size * aspect * 2.0f);
    const float z = (p.z - (c.z - size)) * static_cast<float>(maskHeight_) / (size * 2.0f);
    // Truncation toward zero sends (-1, 0) to column 0; anything at -1 or beyond (or NaN) is outside.
    if (!(x > -1.0f && z > -1.0f && x < static_cast<float>(maskWidth_) && z < static_cast<float>(maskHeight_)))
        return false;
    const int ix = static_cast<int>(x);
    const int iz = static_cast<int>(z);
    return (*mask_)[static_cast<std::size_t>(ix) +
                    static_cast<std::size_t>(iz) * static_cast<std::size_t>(maskWidth_)] != 0;
}

// Pixels with red of 128 or more are outline. The fill starts at pixel 0 and steps only sideways
// and up or down, so a closed line stops it and what lies inside keeps its 0. In a 5 x 5 image
// with a ring of eight pixels around index 12, only index 12 stays 0.
MaskRenderer::Mask MaskRenderer::MakeMask(std::span<const engine::Rgba8> texels, int width, int height) {
    if (width < 1 || height < 1 || texels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        throw std::invalid_argument("MaskRenderer.MakeMask: " + std::to_string(texels.size()) + " texels for " +
                                    std::to_string(width) + " x " + std::to_string(height));
    const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(texels.size());
    Mask result(texels.size());
    for (std::size_t i = 0; i < texels.size(); ++i) result[i] = texels[i].r >= 128 ? 1 : 0;

    // Depth-first fill that marks a pixel when it is pushed: each pixel is pushed at most once, so the
    // n entries always suffice.
    std::vector<std::ptrdiff_t> stack(texels.size());
    std::size_t top = 0;
    result[0] = 1;
    stack[top++] = 0;
    const std::ptrdiff_t neighbours[4] = {-1, 1, -width, width};
    while (top > 0) {
        const std::ptrdiff_t pos = stack[--top];
        for (std::ptrdiff_t step : neighbours) {
            const std::ptrdiff_t next = pos + step;
            // The range test must come before the lookup; the signed type lets a step below zero
            // show up as negative.
            if (next < 0 || next >= n || result[static_cast<std::size_t>(next)]) continue;
            result[static_cast<std::size_t>(next)] = 1;
            stack[top++] = next;
        }
    }

    DumpMask(result, width, height);
    return result;
}

// Writes one character per pixel and a newline per row, 262,656 characters at 512 x 512. Row 0,
// the lowest z, comes first.
void MaskRenderer::DumpMask(const Mask& mask, int width, int height) {
    std::string text;
    text.reserve((static_cast<std::size_t>(width) + 1) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (int x = 0; x < width; ++x) text += mask[row + static_cast<std::size_t>(x)] ? 'O' : '_';
        text += '\n';
    }
    engine::Log::Info(text);
}

std::shared_ptr<engine::Mesh> MaskRenderer::GenerateLineMesh(Curves curves, const Vec3& normal, float lineWidth,
                                                             int div) {
    CheckDivision(div, "MaskRenderer.GenerateLineMesh: div");
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->SetName("MaskRendererGeneratedLine");
    std::vector<Vec3> vertices;

    // Rounded up to even so that the half curves at both ends use the same parameter step as the
    // full ones: 5 becomes 6, with 3 steps per half.
    const int even = div + div % 2;
    const int half = even / 2;
    const float halfLineWidth = lineWidth * 0.5f;
    const std::size_t count = curves.size();
    // Each curve but the last omits its end parameter, because the next one begins there; the last
    // takes one point more to reach t = 0. For a division of 5, three curves give 3 + 6 + 4 = 13
    // points, or 26 vertices.
    for (std::size_t k = 0; k < count; ++k) {
        const Brisko::QuadraticBSpline3& curve = *curves[k];
        if (k == 0)
            AddCurveVertices(vertices, curve, normal, 0.0f, 0.5f, halfLineWidth, half, half);
        else if (k == count - 1)
            AddCurveVertices(vertices, curve, normal, -0.5f, 0.0f, halfLineWidth, half + 1, half);
        else
            AddCurveVertices(vertices, curve, normal, -0.5f, 0.5f, halfLineWidth, even, even);
    }

    std::vector<std::uint32_t> triangles;
    const auto pairs = static_cast<std::uint32_t>(vertices.size() / 2);
    // pairs is unsigned, so with none the subtraction in the reserve would wrap to a huge count.
    if (pairs >= 2) {
        triangles.reserve((pairs - 1) * 6);
        for (std::uint32_t j = 0; j + 1 < pairs; ++j) {
            const std::uint32_t a = 2 * j;
            // Two triangles join each pair of vertices to the next, sharing the edge from a + 1 to
            // a + 2; 13 pairs give 24 triangles.
            triangles.insert(triangles.end(), {a, a + 1, a + 2, a + 2, a + 1, a + 3});
        }
    }
    mesh->SetVertices(std::move(vertices));
    mesh->SetTriangles(std::move(triangles));
    mesh->RecalculateBounds();
    return mesh;
}

// div sets the spacing and pointCount how many samples are taken, so t1 itself is reached only
// when pointCount is div + 1. Vertices are appended in left and right pairs, an order the triangle
// indices rely on.
void MaskRenderer::AddCurveVertices(std::vector<Vec3>& vertices, const Brisko::QuadraticBSpline3& curve,
                                    const Vec3& normal, float t0, float t1, float halfLineWidth, int pointCount,
                                    int div) {
    for (int i = 0; i < pointCount; ++i) {
        const float t = 1.0f / static_cast<float>(div) * ((t1 - t0) * static_cast<float>(i)) + t0;
        Vec3 q;
        Vec3 d;
        curve.Evaluate(q, d, t);
        // Perpendicular to both the curve's direction and the normal; with an upright normal the
        // ribbon widens horizontally, even on a slope.
        const Vec3 side = Vec3::Cross(d, normal).Normalized() * halfLineWidth;
        vertices.push_back(q - side);
        vertices.push_back(q + side);
    }
}
