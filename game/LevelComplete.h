#pragma once

#include "platform/core/Describer.h"
#include "platform/core/Ref.h"
#include "platform/core/Script.h"

namespace engine {
class Image;
}

namespace Brisko::HyperCasual {

/// The level-complete panel: one picture, hidden from scene start until Show.
class LevelComplete : public engine::Script {
public:
    static void Describe(engine::Describer<LevelComplete>& d);

    void Awake() override;
    void Show();
    void Hide();
    /// The picture is on screen.
    bool Shown() const;

    engine::Ref<engine::Image> image;
};

}  // namespace Brisko::HyperCasual
