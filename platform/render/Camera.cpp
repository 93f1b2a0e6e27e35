/*
 * Turns camera settings into view and projection matrices and converts points between pixels and
 * world space. The conversions build on those matrices and on the pixel size, which comes from the
 * target texture or the screen. Nothing is cached, so a changed transform, setting or target size
 * counts from the next call.
 */
#include "platform/render/Camera.h"

#include "platform/core/Describer.h"
#include "platform/core/FieldReader.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/detail/RenderTextureFieldReader.h"

// Must stand before Describe, whose clearFlags setter may use these names: a specialization has to
// be declared before its first use.
template <>
struct engine::EnumNames<engine::CameraClearFlags> {
    static constexpr std::pair<CameraClearFlags, std::string_view> kValues[] = {
        {CameraClearFlags::SolidColor, "SolidColor"},
        {CameraClearFlags::Depth, "Depth"},
        {CameraClearFlags::Nothing, "Nothing"}};
};

namespace engine {

void Camera::Describe(Describer<Camera>& d) {
    d.Setter<bool>("enabled", &Camera::SetEnabled)
        .Setter("orthographic", &Camera::SetOrthographic)
        .Setter("fieldOfView", &Camera::SetFieldOfView)
        .Setter("orthographicSize", &Camera::SetOrthographicSize)
        .Setter("nearClipPlane", &Camera::SetNearClipPlane)
        .Setter("farClipPlane", &Camera::SetFarClipPlane)
        .Setter("clearFlags", &Camera::SetClearFlags)
        .Setter("backgroundColor", &Camera::SetBackgroundColor)
        .Setter("cullingMask", &Camera::SetCullingMask)
        .Setter("depth", &Camera::SetDepth)
        .Setter("targetTexture", &Camera::SetTargetTexture);
}

int Camera::PixelWidth() const { return settings_.targetTexture ? settings_.targetTexture->Width() : Screen::Width(); }

int Camera::PixelHeight() const {
    return settings_.targetTexture ? settings_.targetTexture->Height() : Screen::Height();
}

float Camera::Aspect() const {
    // A set aspect wins even when the target's size changes, until ResetAspect.
    if (aspect_) return *aspect_;
    return static_cast<float>(PixelWidth()) / static_cast<float>(PixelHeight());
}

Matrix4x4 Camera::WorldToCameraMatrix() const {
    const Transform& t = GetTransform();
    // Unit scale keeps view depths in world units even when the object or its parents are scaled.
    return Matrix4x4::TRS(t.Position(), t.Rotation(), Vec3::One()).Inverse();
}

Matrix4x4 Camera::ProjectionMatrix() const {
    const float aspect = Aspect();
    if (settings_.orthographic) {
        // Half the height; the aspect widens it, so size 5 at aspect 2 spans -10 to 10 across and
        // -5 to 5 up.
        const float h = settings_.orthographicSize;
        return Matrix4x4::Ortho(-h * aspect, h * aspect, -h, h, settings_.nearClipPlane, settings_.farClipPlane);
    }
    return Matrix4x4::Perspective(settings_.fieldOfView, aspect, settings_.nearClipPlane, settings_.farClipPlane);
}

Ray Camera::ScreenPointToRay(const Vec3& pixel) const {
    const Matrix4x4 clipToWorld = (ProjectionMatrix() * WorldToCameraMatrix()).Inverse();
    // Maps pixels to -1..1: x = 150 in a width of 200 gives 0.75 * 2 - 1 = 0.5.
    const float nx = pixel.x / static_cast<float>(PixelWidth()) * 2.0f - 1.0f;
    const float ny = pixel.y / static_cast<float>(PixelHeight()) * 2.0f - 1.0f;
    // In GL clip space z = -1 is the near plane and z = 1 the far plane; unprojecting both gives
    // two points on the pixel's line, for either projection.
    const Vec3 nearPoint = clipToWorld.MultiplyPoint({nx, ny, -1.0f});
    const Vec3 farPoint = clipToWorld.MultiplyPoint({nx, ny, 1.0f});
    return Ray(nearPoint, farPoint - nearPoint);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    const Vec3 view = WorldToCameraMatrix().MultiplyPoint3x4(world);
    const Vec3 ndc = ProjectionMatrix().MultiplyPoint(view);
    // x and y come from the projected point, but z is taken from view space, so it is a distance
    // that ScreenToWorldPoint accepts back.
    return {(ndc.x + 1.0f) * 0.5f * static_cast<float>(PixelWidth()),
            (ndc.y + 1.0f) * 0.5f * static_cast<float>(PixelHeight()), view.z};
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& pixel) const {
    const Ray ray = ScreenPointToRay(pixel);
    // The ray starts on the near plane; step along it until the view depth equals pixel.z.
    const Vec3 forward = GetTransform().Forward();
    // Depth gained per unit of ray direction; it is below the direction's length for pixels away
    // from the centre of a perspective view.
    const float along = Vec3::Dot(ray.direction, forward);
    const float nearDepth = Vec3::Dot(ray.origin - GetTransform().Position(), forward);
    // With nearDepth 0.3, along 0.5 and pixel.z 2.3, the step is 2.0 / 0.5 = 4.
    return ray.GetPoint((pixel.z - nearDepth) / along);
}

}  // namespace engine
