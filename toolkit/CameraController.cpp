#include "toolkit/CameraController.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/core/FloatText.h"
#include "platform/core/Mathf.h"
#include "platform/core/Quat.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

namespace Brisko {

using engine::Mathf;
using engine::Quat;
using engine::Vec3;

namespace {

std::string NoRoomMessage(const char* pair, float first, float second, float fieldOfView) {
    using engine::FloatText;
    return std::string("CameraController::FitByMove: the ") + pair + " margins " + FloatText::Format(first) + " and " +
           FloatText::Format(second) + " leave no room at a field of view of " + FloatText::Format(fieldOfView) +
           "; their sum must not be 1";
}

}  // namespace

CameraController::CameraController(engine::Camera& viewCamera, engine::Transform& movedTransform)
    : controlTransform_(&movedTransform),
      camera_(&viewCamera) {
    const engine::Transform& pose = viewCamera.GetTransform();
    position_ = positionGoal_ = pose.Position();
    target_ = targetGoal_ = position_ + pose.Forward();
    upVector_ = upVectorGoal_ = pose.Up();
    fieldOfViewGoal_ = viewCamera.FieldOfView();
}

void CameraController::UpdateInterpolation(float deltaTime) {
    if (!camera_ || !controlTransform_) return;
    const Vec3 d = target_ - position_;
    position_ += (positionGoal_ - position_) * deltaTime * stiffness_;
    const Vec3 g = targetGoal_ - positionGoal_;
    const Quat r = Quat::Slerp(Quat::Identity(), Quat::FromToRotation(d, g), rotationStiffness_ * deltaTime);
    const float dLength = d.Length();
    const float l = dLength + (g.Length() - dLength) * deltaTime * stiffness_;
    target_ = position_ + (r * d.Normalized()).Normalized() * l;
    upVector_ += (upVectorGoal_ - upVector_) * deltaTime * stiffness_;

    controlTransform_->SetPosition(position_);
    controlTransform_->LookAt(target_, upVector_);
    const float fov = camera_->FieldOfView();
    camera_->SetFieldOfView(fov + stiffness_ * ((fieldOfViewGoal_ - fov) * deltaTime));
}

void CameraController::Converge() {
    if (!camera_ || !controlTransform_) return;
    position_ = positionGoal_;
    target_ = targetGoal_;
    upVector_ = upVectorGoal_;
    camera_->SetFieldOfView(fieldOfViewGoal_);
    controlTransform_->SetPosition(position_);
    controlTransform_->LookAt(target_, Vec3::Up());
}

void CameraController::FitByMove(const Vec3& forward, float topMargin, float bottomMargin, float leftMargin,
                                 float rightMargin, std::span<const Vec3> points) {
    if (!camera_ || !controlTransform_) return;
    if (points.empty()) throw std::invalid_argument("CameraController::FitByMove: no points to fit");

    // View frame: z along forward, x to the right on screen, y up on screen.
    const Vec3 z = forward.Normalized();
    if (z == Vec3::Zero()) throw std::invalid_argument("CameraController::FitByMove: forward is zero");
    Vec3 x = Vec3::Cross(Vec3::Up(), z).Normalized();
    // Looking straight up or down leaves the cross product empty: take screen right as the
    // engine's look rotation does, so a top-down view still fits.
    if (x == Vec3::Zero()) x = Quat::LookRotation(z, Vec3::Up()) * Vec3::Right();
    const Vec3 y = Vec3::Cross(z, x);

    const float fov = camera_->FieldOfView();
    const float tV = std::tan(fov * 0.5f * 0.017453292f);
    const float tH = tV * camera_->Aspect();

    // Screen edges as slopes of the view lines, with the margins taken off.
    const float aT = (1.0f - 2.0f * topMargin) * tV;
    const float aB = (2.0f * bottomMargin - 1.0f) * tV;
    const float aR = (1.0f - 2.0f * rightMargin) * tH;
    const float aL = (2.0f * leftMargin - 1.0f) * tH;
    if (aB - aT == 0.0f) throw std::invalid_argument(NoRoomMessage("top and bottom", topMargin, bottomMargin, fov));
    if (aL - aR == 0.0f) throw std::invalid_argument(NoRoomMessage("left and right", leftMargin, rightMargin, fov));

    // The outermost point toward each edge, judged by the unmargined slopes; of equal keys the
    // first point wins.
    float bottomKey = Mathf::kMax, topKey = Mathf::kLowest, leftKey = Mathf::kMax, rightKey = Mathf::kLowest;
    float yB = 0.0f, zB = 0.0f, yT = 0.0f, zT = 0.0f, xL = 0.0f, zL = 0.0f, xR = 0.0f, zR = 0.0f;
    for (const Vec3& p : points) {
        const float qx = Vec3::Dot(x, p);
        const float qy = Vec3::Dot(y, p);
        const float qz = Vec3::Dot(z, p);
        if (const float key = qy + tV * qz; key < bottomKey) {
            bottomKey = key;
            yB = qy;
            zB = qz;
        }
        if (const float key = qy - tV * qz; key > topKey) {
            topKey = key;
            yT = qy;
            zT = qz;
        }
        if (const float key = qx + tH * qz; key < leftKey) {
            leftKey = key;
            xL = qx;
            zL = qz;
        }
        if (const float key = qx - tH * qz; key > rightKey) {
            rightKey = key;
            xR = qx;
            zR = qz;
        }
    }

    // Each pair of edge lines through its two points meets at the camera position for that
    // direction; the camera backs off to the farther of the two.
    const float pT = yT - aT * zT;
    const float pB = yB - aB * zB;
    const float cy = (aB * pT - aT * pB) / (aB - aT);
    const float czV = (pT - pB) / (aB - aT);
    const float pR = xR - aR * zR;
    const float pL = xL - aL * zL;
    const float cx = (aL * pR - aR * pL) / (aL - aR);
    const float czH = (pR - pL) / (aL - aR);
    const float cz = std::min(czV, czH);

    positionGoal_ = x * cx + y * cy + z * cz;
    targetGoal_ = positionGoal_ + forward;
}

}  // namespace Brisko
