#pragma once

#include "platform/core/Describer.h"
#include "platform/core/Vec3.h"

/// Camera tuning for the running and the whole-route views.
struct CameraSettings {
    /// Fractions of the screen height kept free above and below the framed points.
    float topMargin = 0.0f;
    float bottomMargin = 0.0f;
    /// Road length framed ahead of and behind the rider's road place, world units.
    float frontDistance = 0.0f;
    float backDistance = 0.0f;
    /// Kept for the scene files; no view reads it.
    float heightMargin = 0.0f;
    /// The controller's stiffness at creation; each view sets its own every frame.
    float stiffness = 0.0f;
    /// Viewing direction of the whole-route view, world space.
    engine::Vec3 wholeViewCameraVector{0, -1, 1};
    /// Tilt about the road's x axis and turn about y of the running view, degrees.
    float defaultXAngle = 0.0f;
    float defaultYAngle = 0.0f;
    /// Half-widths framed around the rider body and around the road centre, world units.
    float meWidth = 0.0f;
    float roadWidth = 0.0f;

    static void Describe(engine::Describer<CameraSettings>& d) {
        d.Field("topMargin", &CameraSettings::topMargin)
            .Field("bottomMargin", &CameraSettings::bottomMargin)
            .Field("frontDistance", &CameraSettings::frontDistance)
            .Field("backDistance", &CameraSettings::backDistance)
            .Field("heightMargin", &CameraSettings::heightMargin)
            .Field("stiffness", &CameraSettings::stiffness)
            .Field("wholeViewCameraVector", &CameraSettings::wholeViewCameraVector)
            .Field("defaultXAngle", &CameraSettings::defaultXAngle)
            .Field("defaultYAngle", &CameraSettings::defaultYAngle)
            .Field("meWidth", &CameraSettings::meWidth)
            .Field("roadWidth", &CameraSettings::roadWidth);
    }
};
