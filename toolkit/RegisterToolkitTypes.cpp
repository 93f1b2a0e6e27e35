/*
 * Enters component types in the global registry. Asset files refer to the strings, so they must
 * survive a class rename.
 */
#include "toolkit/RegisterToolkitTypes.h"

#include "platform/core/ComponentRegistry.h"
#include "toolkit/FullScreenInputHandler.h"
#include "toolkit/HiddenCommand.h"

namespace Brisko {

void RegisterToolkitTypes() {
    engine::ComponentRegistry& registry = engine::ComponentRegistry::Global();
    registry.Register<FullScreenInputHandler>("FullScreenInputHandler");
    registry.Register<HiddenCommand>("HiddenCommand");
}

}  // namespace Brisko
