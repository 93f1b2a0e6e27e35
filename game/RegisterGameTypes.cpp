#include "game/RegisterGameTypes.h"

#include "game/CrayonGrindEffect.h"
#include "game/CrayonItem.h"
#include "game/CrayonModel.h"
#include "game/CrayonSegment.h"
#include "game/Surfer.h"
#include "platform/core/ComponentRegistry.h"

void RegisterGameTypes() {
    engine::ComponentRegistry& registry = engine::ComponentRegistry::Global();
    registry.Register<CrayonSegment>("CrayonSegment");
    registry.Register<CrayonModel>("CrayonModel");
    registry.Register<CrayonGrindEffect>("CrayonGrindEffect");
    registry.Register<CrayonItem>("CrayonItem");
    registry.Register<Surfer>("Surfer");
}
