#pragma once

#include "platform/core/Component.h"

namespace engine {

/// A component with an enabled flag.
class Behaviour : public Component {
public:
    bool Enabled() const { return enabled_; }
    /// Calls OnEnable / OnDisable when the effective state changes.
    void SetEnabled(bool enabled);

private:
    bool EnabledFlag() const final { return enabled_; }
    bool enabled_ = true;
};

}  // namespace engine
