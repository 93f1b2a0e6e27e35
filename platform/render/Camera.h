#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/core/Behaviour.h"
#include "platform/core/ColorF.h"
#include "platform/core/Matrix4x4.h"
#include "platform/core/Ray.h"
#include "platform/core/Vec3.h"

namespace engine {

class RenderTexture;
template <class C>
class Describer;

enum class CameraClearFlags {
    /// Colour and depth cleared to the background colour.
    SolidColor,
    /// Only depth cleared: draws over what earlier cameras drew.
    Depth,
    Nothing,
};

/// Plain settings a camera is built from.
struct CameraSettings {
    bool orthographic = false;
    /// Vertical, in degrees.
    float fieldOfView = 60.0f;
    /// Half the view height in world units.
    float orthographicSize = 5.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    ColorF backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    /// Bit n set: objects on layer n are drawn.
    std::uint32_t cullingMask = 0xFFFFFFFFu;
    /// Screen cameras draw in increasing depth.
    float depth = 0.0f;
    /// None: the camera draws to the screen.
    std::shared_ptr<RenderTexture> targetTexture;
};

/// Looks along its object's +z with +y up (left-handed view). Cameras with a target texture draw
/// first, then screen cameras by depth. Pixel coordinates have their origin bottom-left.
class Camera final : public Behaviour {
public:
    explicit Camera(const CameraSettings& settings = {}) : settings_(settings) {}

    bool Orthographic() const { return settings_.orthographic; }
    void SetOrthographic(bool orthographic) { settings_.orthographic = orthographic; }
    float FieldOfView() const { return settings_.fieldOfView; }
    void SetFieldOfView(float degrees) { settings_.fieldOfView = degrees; }
    float OrthographicSize() const { return settings_.orthographicSize; }
    void SetOrthographicSize(float size) { settings_.orthographicSize = size; }
    float NearClipPlane() const { return settings_.nearClipPlane; }
    void SetNearClipPlane(float distance) { settings_.nearClipPlane = distance; }
    float FarClipPlane() const { return settings_.farClipPlane; }
    void SetFarClipPlane(float distance) { settings_.farClipPlane = distance; }
    CameraClearFlags ClearFlags() const { return settings_.clearFlags; }
    void SetClearFlags(CameraClearFlags flags) { settings_.clearFlags = flags; }
    ColorF BackgroundColor() const { return settings_.backgroundColor; }
    void SetBackgroundColor(const ColorF& color) { settings_.backgroundColor = color; }
    std::uint32_t CullingMask() const { return settings_.cullingMask; }
    void SetCullingMask(std::uint32_t mask) { settings_.cullingMask = mask; }
    float Depth() const { return settings_.depth; }
    void SetDepth(float depth) { settings_.depth = depth; }
    const std::shared_ptr<RenderTexture>& TargetTexture() const { return settings_.targetTexture; }
    void SetTargetTexture(std::shared_ptr<RenderTexture> target) { settings_.targetTexture = std::move(target); }

    /// Size of what the camera draws into: its target texture, else the screen.
    int PixelWidth() const;
    int PixelHeight() const;
    /// Width over height: the value set, else PixelWidth / PixelHeight.
    float Aspect() const;
    void SetAspect(float aspect) { aspect_ = aspect; }
    /// Back to following the target's size.
    void ResetAspect() { aspect_.reset(); }

    /// View space: the camera's world placement without scale, inverted.
    Matrix4x4 WorldToCameraMatrix() const;
    /// To GL clip space.
    Matrix4x4 ProjectionMatrix() const;

    /// The ray from the near plane through the pixel (x, y); z is ignored.
    Ray ScreenPointToRay(const Vec3& pixel) const;
    /// Pixel x, y of a world point and its distance in front of the camera as z.
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    /// The world point at pixel (x, y) and distance z in front of the camera.
    Vec3 ScreenToWorldPoint(const Vec3& pixel) const;

    /// Editor-set fields; "targetTexture" is {"renderTexture": [width, height]}, a new target.
    static void Describe(Describer<Camera>& d);

private:
    CameraSettings settings_;
    std::optional<float> aspect_;
};

}  // namespace engine
