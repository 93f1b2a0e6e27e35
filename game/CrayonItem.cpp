/*
 * Takes an item from lying through flying to hidden. The collider's enabled flag marks the lying
 * state: ManualStart sets it, PlayGetAnimation and Hide clear it, and Collectable reports it.
 * ManualUpdate advances the flight and hides the item at its end.
 */
#include "game/CrayonItem.h"

#include "game/CrayonColorDefinition.h"
#include "platform/core/FieldReader.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"

void CrayonItem::Describe(engine::Describer<CrayonItem>& d) {
    d.Field("color", &CrayonItem::color)
        .Field("myCollider", &CrayonItem::myCollider)
        .Field("myRenderer", &CrayonItem::myRenderer)
        .Optional();
}

bool CrayonItem::Collectable() const { return myCollider && myCollider->Enabled(); }

void CrayonItem::ManualStart(const CrayonColorDefinition& crayonColorDefinition) {
    myCollider->SetEnabled(true);
    myCollider->SetIsTrigger(true);
    if (engine::MeshRenderer* renderer = myRenderer.Get()) renderer->SetEnabled(true);
    // Drops any earlier flight; a completed one left here would make ManualUpdate hide the item
    // again on the next tick.
    getAnimation_ = {};
    UpdateColor(crayonColorDefinition);
}

void CrayonItem::ManualUpdate(float deltaTime) {
    getAnimation_.Update(deltaTime);
    if (getAnimation_.Complete()) Hide();
}

void CrayonItem::PlayGetAnimation(float duration, const engine::Vec3& midPoint, const engine::Vec3& endPoint,
                                  engine::Transform& trackingTransform) {
    getAnimation_.Play(duration, midPoint, endPoint, trackingTransform, GetTransform());
    myCollider->SetEnabled(false);
}

void CrayonItem::Hide() {
    if (engine::MeshRenderer* renderer = myRenderer.Get()) renderer->SetEnabled(false);
    myCollider->SetEnabled(false);
}

void CrayonItem::OnDie() { myCollider->SetIsTrigger(false); }

void CrayonItem::UpdateColor(const CrayonColorDefinition& crayonColorDefinition) {
    engine::MeshRenderer* renderer = myRenderer.Get();
    if (!renderer) return;
    // The colour goes into this item's own property block, so the renderer's material is not
    // edited.
    materialPropertyBlock_.SetColor("_BaseColor", crayonColorDefinition.GetColor(color));
    renderer->SetPropertyBlock(materialPropertyBlock_);
}
