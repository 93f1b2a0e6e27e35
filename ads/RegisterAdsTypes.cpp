/*
 * Enters the ad component in the process-wide component registry, under the name used to look it
 * up.
 */
#include "ads/RegisterAdsTypes.h"

#include "ads/ScalabilityAdWrapper.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/FieldReader.h"

namespace Brisko {

void RegisterAdsTypes() {
    engine::ComponentRegistry& registry = engine::ComponentRegistry::Global();
    registry.Register<ScalabilityAdWrapper>("ScalabilityAdWrapper");
}

}  // namespace Brisko
