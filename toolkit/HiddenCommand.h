#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/render/Camera.h"
#include "platform/ui/BaseRaycaster.h"

namespace engine {
template <class C>
class Describer;
}

namespace Brisko {

/// A raycaster that reports no hits: it watches presses, maps each new press to a digit of a 3 x 3
/// screen grid laid out like a numeric keypad ("1" "2" "3" along the bottom row, "7" "8" "9" at the
/// top), and calls the action when the last taps spell the code. A press counts once, on the first
/// raycast that sees it; one flag covers all pointers. The code is a secret: it comes from settings
/// (never from asset files) and is never logged.
class HiddenCommand final : public engine::BaseRaycaster {
public:
    /// The event camera.
    engine::Ref<engine::Camera> myCamera;

    /// Tap detection; appends nothing.
    void Raycast(const engine::PointerEventData& eventData,
                 std::vector<engine::RaycastResult>& resultAppendList) override;
    engine::Camera* EventCamera() const override { return myCamera.Get(); }

    /// Called on every match; unset: a match does nothing.
    void SetOnMatch(std::function<void()> action) { onMatch_ = std::move(action); }
    /// The code, digits "1" to "9"; empty (the default) never matches. Starts the tapped word over.
    /// Throws std::invalid_argument for any other character, without showing the code.
    void SetPassword(std::string_view code);

    static void Describe(engine::Describer<HiddenCommand>& d);

private:
    std::string password_;
    /// The last password-length digits tapped, oldest first; spaces before there were as many.
    std::string word_;
    /// The press flag seen by the previous raycast.
    bool down_ = false;
    std::function<void()> onMatch_;
};

}  // namespace Brisko
