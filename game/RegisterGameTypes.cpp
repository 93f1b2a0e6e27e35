#include "game/RegisterGameTypes.h"

#include "game/CrayonGrindEffect.h"
#include "platform/core/ComponentRegistry.h"

void RegisterGameTypes() {
    engine::ComponentRegistry& registry = engine::ComponentRegistry::Global();
    registry.Register<CrayonGrindEffect>("CrayonGrindEffect");
}
