#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "drawing/MaskRenderer.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Quat.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/HeadlessDriver.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture2D.h"
#include "tests/road/RoadFixture.h"

/// The mask renderer as a scene sets it up, on the real headless GL context: a disabled orthographic
/// camera looking straight down with world +z as its image's up, clearing to black into a square
/// target and seeing only the outline's layer, and the outline object drawing opaque white.
/// Roads for routes come from RoadFixture.
class MaskFixture : public RoadFixture {
protected:
    using Curves = std::vector<std::shared_ptr<Brisko::QuadraticBSpline3>>;
    static constexpr int kOutlineLayer = 8;
    static constexpr int kTargetSize = 128;

    MaskFixture() : driver_(engine_, engine::HeadlessDriverSettings{64, 48, 1.0f / 60.0f}) {
        engine::CameraSettings s;
        s.orthographic = true;
        s.backgroundColor = engine::ColorF::Black();
        s.cullingMask = 1u << kOutlineLayer;
        s.nearClipPlane = 0.1f;
        s.farClipPlane = 100.0f;
        s.targetTexture = std::make_shared<engine::RenderTexture>(kTargetSize, kTargetSize);
        engine::GameObject* cameraObject = engine_.CreateGameObject("MaskCamera");
        cameraObject->GetTransform().SetRotation(
            engine::Quat::LookRotation(engine::Vec3::Down(), engine::Vec3::Forward()));
        camera_ = cameraObject->AddComponent<engine::Camera>(s);
        camera_->SetEnabled(false);

        engine::GameObject* lineObject = engine_.CreateGameObject("MaskLine");
        lineObject->SetLayer(kOutlineLayer);
        lineFilter_ = lineObject->AddComponent<engine::MeshFilter>();
        engine::MaterialSettings m;
        m.shader = "UnlitColor";
        m.baseColor = engine::ColorF::White();
        lineObject->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(std::make_shared<engine::Material>(m));

        mask_ = engine_.CreateGameObject("MaskRenderer")->AddComponent<MaskRenderer>();
        mask_->myCamera = camera_;
        mask_->meshFilter = lineFilter_;
        mask_->meshRenderer = lineObject->GetComponent<engine::MeshRenderer>();
    }

    /// The road's own curves through the given points.
    Curves RouteCurves(const std::vector<engine::Vec3>& positions) {
        std::vector<Point> points;
        for (const engine::Vec3& p : positions) points.push_back({p});
        MakeRoad(points).Generate(false);
        return road_->GetCurves();
    }

    /// Render, the frame the camera draws in, then the read-back.
    void RenderAndReadBack(const Curves& curves) {
        mask_->Render(curves);
        driver_.Step();
        ASSERT_TRUE(mask_->RenderingComplete());
    }

    /// What the camera drew into its target.
    std::shared_ptr<engine::Texture2D> TargetImage() {
        const auto& target = camera_->TargetTexture();
        auto image = std::make_shared<engine::Texture2D>(target->Width(), target->Height());
        engine::RenderTexture::SetActive(target);
        image->ReadPixels(engine::Rect(0, 0, static_cast<float>(target->Width()), static_cast<float>(target->Height())),
                          0, 0);
        engine::RenderTexture::SetActive(nullptr);
        return image;
    }

    engine::HeadlessDriver driver_;
    engine::Camera* camera_ = nullptr;
    engine::MeshFilter* lineFilter_ = nullptr;
    MaskRenderer* mask_ = nullptr;
};
