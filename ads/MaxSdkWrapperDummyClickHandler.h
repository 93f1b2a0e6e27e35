#pragma once

#include "platform/core/Behaviour.h"
#include "platform/ui/IPointerClickHandler.h"

namespace Brisko {

class MaxSdkWrapperDummy;

/// Sits on a placeholder ad image and turns a click on it into MaxSdkWrapperDummy::OnClick(id).
class MaxSdkWrapperDummyClickHandler final : public engine::Behaviour, public engine::IPointerClickHandler {
public:
    /// parent may be nullptr: clicks then do nothing. The placeholder clears it before it goes away.
    void Init(MaxSdkWrapperDummy* parent, int id);
    int Id() const { return id_; }

    void OnPointerClick(const engine::PointerEventData& eventData) override;

private:
    MaxSdkWrapperDummy* parent_ = nullptr;
    int id_ = 0;
};

}  // namespace Brisko
