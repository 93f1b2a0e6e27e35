/*
 * Stores the dummy wrapper and region id given to Init and forwards pointer clicks while a wrapper
 * is set.
 */
#include "ads/MaxSdkWrapperDummyClickHandler.h"

#include "ads/MaxSdkWrapperDummy.h"

namespace Brisko {

void MaxSdkWrapperDummyClickHandler::Init(MaxSdkWrapperDummy* parent, int id) {
    parent_ = parent;
    id_ = id;
}

void MaxSdkWrapperDummyClickHandler::OnPointerClick(const engine::PointerEventData&) {
    if (parent_) parent_->OnClick(id_);
}

}  // namespace Brisko
