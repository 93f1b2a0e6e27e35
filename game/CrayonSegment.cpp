/*
 * Places, colours and shows one piece of a crayon. Visibility and length are only recorded when
 * they change; ManualUpdate turns them into the renderer's enabled state, so a change shows after
 * the next tick.
 */
#include "game/CrayonSegment.h"

#include <algorithm>

#include "game/CrayonColorDefinition.h"
#include "platform/core/Describer.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshRenderer.h"

void CrayonSegment::Describe(engine::Describer<CrayonSegment>& d) {
    d.Field("myRenderer", &CrayonSegment::myRenderer).Optional();
}

void CrayonSegment::ManualStart(CrayonColor colorName, const CrayonColorDefinition& crayonColorDefinition,
                                const engine::Vec3& localPosition, bool startVisible) {
    GetTransform().SetLocalPosition(localPosition);
    // Stored before UpdateColor, which looks the colour up by colorName_.
    colorName_ = colorName;
    UpdateColor(crayonColorDefinition);
    visible_ = startVisible;
}

void CrayonSegment::ManualUpdate(float) {
    if (myRenderer) myRenderer->SetEnabled(visible_ && GetTransform().LocalScale().y > 0.0f);
}

void CrayonSegment::SetLengthAndPositionY(float length, float y) {
    // Length 0.4 at y 2 covers 2 to 2.4; a negative length becomes 0, which ManualUpdate then
    // hides.
    GetTransform().SetLocalScale({1.0f, std::max(length, 0.0f), 1.0f});
    GetTransform().SetLocalPosition({0.0f, y, 0.0f});
}

void CrayonSegment::UpdateColor(const CrayonColorDefinition& crayonColorDefinition) {
    if (!myRenderer) return;
    materialPropertyBlock_.SetColor("_BaseColor", crayonColorDefinition.GetColor(colorName_));
    myRenderer->SetPropertyBlock(materialPropertyBlock_);
}
