/*
 * Builds a full-screen overlay out of a list of yes, no or unknown states and removes it again on
 * a tap. Open makes a root with a canvas and a raycaster, then a panel over the whole screen, then
 * one bar per state on top of it. The panel has no click handler of its own, so a tap on it goes
 * up to the component that Open adds to the root last.
 */
#include "platform/sdk/detail/MediationDebuggerScreen.h"

#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace engine {

namespace {

// The service's own screen goes over the game's canvases.
constexpr int kSortingOrder = 32767;
constexpr ColorF kPanel{0.08f, 0.08f, 0.1f, 0.92f};
constexpr ColorF kYes{0.2f, 0.75f, 0.3f, 1.0f};
constexpr ColorF kNo{0.85f, 0.25f, 0.2f, 1.0f};
constexpr ColorF kUnknown{0.5f, 0.5f, 0.5f, 1.0f};
constexpr float kFirstRowTop = 0.85f;
constexpr float kRowPitch = 0.1f;
constexpr float kRowHeight = 0.06f;

Image* AddImage(Engine& engine, GameObject& parent, const char* name, Vec2 anchorMin, Vec2 anchorMax, ColorF color) {
    GameObject* object = engine.CreateGameObject(name, &parent);
    auto* rect = object->AddComponent<RectTransform>();
    rect->SetAnchorMin(anchorMin);
    rect->SetAnchorMax(anchorMax);
    // With no size delta the rect spans exactly its anchors, so callers place images in fractions
    // of the parent.
    rect->SetSizeDelta({0.0f, 0.0f});
    auto* image = object->AddComponent<Image>();
    image->SetColor(color);
    return image;
}

}  // namespace

MediationDebuggerScreen& MediationDebuggerScreen::Open(Engine& engine, const std::vector<std::optional<bool>>& rows) {
    GameObject* root = engine.CreateGameObject("MediationDebugger");
    root->AddComponent<Canvas>()->SetSortingOrder(kSortingOrder);
    root->AddComponent<GraphicRaycaster>();
    AddImage(engine, *root, "Panel", {0.0f, 0.0f}, {1.0f, 1.0f}, kPanel);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Row 2 runs from 0.65 down to 0.59 of the screen height; row 7, from 0.15 to 0.09, is the
        // last that fits whole.
        const float top = kFirstRowTop - kRowPitch * static_cast<float>(i);
        const ColorF color = !rows[i] ? kUnknown : *rows[i] ? kYes : kNo;
        // Not a raycast target: a tap on a bar is a tap on the panel.
        AddImage(engine, *root, "Row", {0.1f, top - kRowHeight}, {0.9f, top}, color)->SetRaycastTarget(false);
    }
    return *root->AddComponent<MediationDebuggerScreen>();
}

void MediationDebuggerScreen::OnPointerClick(const PointerEventData&) { Destroy(&GetGameObject()); }

}  // namespace engine
