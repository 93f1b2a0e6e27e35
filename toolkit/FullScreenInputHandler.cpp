/*
 * Answers each raycast without any geometry test, appending at most one hit on a fixed receiver,
 * and in the same call refreshes the position that pollers read, which is therefore only as recent
 * as the last Raycast.
 */
#include "toolkit/FullScreenInputHandler.h"

#include <algorithm>

#include "platform/core/Describer.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/RaycastResult.h"

namespace Brisko {

void FullScreenInputHandler::Raycast(const engine::PointerEventData& eventData,
                                     std::vector<engine::RaycastResult>& resultAppendList) {
    if (receiver) {
        engine::Vec3 p{};
        engine::Vec3 f = engine::Vec3::Forward();
        if (const engine::Camera* camera = attachedCamera.Get()) {
            p = camera->GetTransform().Position();
            f = camera->GetTransform().Forward();
        }
        engine::RaycastResult hit;
        hit.gameObject = receiver;
        hit.raycaster = this;
        hit.distance = distanceFromCamera;
        // Taken before the append, so it equals this hit's own slot in the shared list: 2 when two
        // hits are already there.
        hit.index = static_cast<float>(resultAppendList.size());
        hit.worldPosition = p + f * distanceFromCamera;
        hit.worldNormal = -f;
        hit.screenPosition = eventData.position;
        resultAppendList.push_back(hit);
    }
    // Dividing both axes by one side keeps the aspect ratio: on 1920 x 1080, (960, 540) becomes
    // about (0.89, 0.5).
    const float s = static_cast<float>(std::min(engine::Screen::Height(), engine::Screen::Width()));
    normalizedScreenPosition_ = eventData.position / s;
}

void FullScreenInputHandler::Describe(engine::Describer<FullScreenInputHandler>& d) {
    // The two references marked optional are the ones Raycast checks before use.
    d.Field("attachedCamera", &FullScreenInputHandler::attachedCamera)
        .Optional()
        .Field("receiver", &FullScreenInputHandler::receiver)
        .Optional()
        .Field("distanceFromCamera", &FullScreenInputHandler::distanceFromCamera);
}

}  // namespace Brisko
