/*
 * Fills the global component registry with the road's component classes, each keyed by a string
 * equal to its class name.
 */
#include "road/RegisterRoadTypes.h"

#include "platform/core/ComponentRegistry.h"
#include "road/DynamicRoad.h"
#include "road/Road.h"
#include "road/RoadPoint.h"

void RegisterRoadTypes() {
    auto& registry = engine::ComponentRegistry::Global();
    registry.Register<RoadPoint>("RoadPoint");
    registry.Register<Road>("Road");
    registry.Register<DynamicRoad>("DynamicRoad");
}
