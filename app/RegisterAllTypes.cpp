/*
 * Puts the type registration of the engine's and the game's areas behind one function, so a caller
 * needs a single call. The engine's four go first, then toolkit, ads and JSON, and last road,
 * drawing and game.
 */
#include "app/RegisterAllTypes.h"

#include "ads/RegisterAdsTypes.h"
#include "drawing/RegisterDrawingTypes.h"
#include "game/RegisterGameTypes.h"
#include "json/JsonTest.h"
#include "platform/audio/RegisterAudioTypes.h"
#include "platform/physics/RegisterPhysicsTypes.h"
#include "platform/render/RegisterRenderTypes.h"
#include "platform/ui/RegisterUiTypes.h"
#include "road/RegisterRoadTypes.h"
#include "toolkit/RegisterToolkitTypes.h"

void RegisterAllTypes() {
    engine::RegisterRenderTypes();
    engine::RegisterPhysicsTypes();
    engine::RegisterUiTypes();
    engine::RegisterAudioTypes();
    Brisko::RegisterToolkitTypes();
    Brisko::RegisterAdsTypes();
    Brisko::Json::RegisterJsonTypes();
    RegisterRoadTypes();
    RegisterDrawingTypes();
    RegisterGameTypes();
}
