#include "ads/MaxSdkWrapperDummyClickHandler.h"

#include "ads/MaxSdkWrapperDummy.h"

namespace Brisko {

void MaxSdkWrapperDummyClickHandler::Init(MaxSdkWrapperDummy* parent, int id) {
    this->parent = parent;
    this->id = id;
}

void MaxSdkWrapperDummyClickHandler::OnPointerClick(const engine::PointerEventData&) {
    if (parent) parent->OnClick(id);
}

}  // namespace Brisko
