#include "game/RegisterGameTypes.h"

#include "game/CrayonItem.h"
#include "game/Surfer.h"
#include "platform/core/ComponentRegistry.h"

void RegisterGameTypes() {
    engine::ComponentRegistry& registry = engine::ComponentRegistry::Global();
    registry.Register<CrayonItem>("CrayonItem");
    registry.Register<Surfer>("Surfer");
}
