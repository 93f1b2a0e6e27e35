/*
 * Ties each game class to the string that asset files use for it, by filling the process-wide
 * component registry in one pass that keeps no state of its own.
 */
#include "game/RegisterGameTypes.h"

#include "game/CrayonGrindEffect.h"
#include "game/CrayonItem.h"
#include "game/CrayonModel.h"
#include "game/CrayonSegment.h"
#include "game/FillingGame.h"
#include "game/GameSounds.h"
#include "game/Goal.h"
#include "game/Hints.h"
#include "game/Hud.h"
#include "game/Level.h"
#include "game/LevelComplete.h"
#include "game/LossFeedback.h"
#include "game/Main.h"
#include "game/MainUi.h"
#include "game/Me.h"
#include "game/MuteSwitch.h"
#include "game/Surfer.h"
#include "platform/core/ComponentRegistry.h"

void RegisterGameTypes() {
    engine::ComponentRegistry& registry = engine::ComponentRegistry::Global();
    // The key is a literal, separate from the C++ name: renaming a class here leaves its key
    // alone, while changing the key cuts off assets that still carry the old one.
    registry.Register<CrayonSegment>("CrayonSegment");
    registry.Register<CrayonModel>("CrayonModel");
    registry.Register<CrayonGrindEffect>("CrayonGrindEffect");
    registry.Register<CrayonItem>("CrayonItem");
    registry.Register<Surfer>("Surfer");
    registry.Register<Me>("Me");
    registry.Register<Goal>("Goal");
    registry.Register<Level>("Level");
    registry.Register<FillingGame>("FillingGame");
    registry.Register<Main>("Main");
    registry.Register<MainUi>("MainUi");
    // The key leaves out the namespace, so it reads like the others.
    registry.Register<Brisko::HyperCasual::LevelComplete>("LevelComplete");
    registry.Register<GameSounds>("GameSounds");
    registry.Register<MuteSwitch>("MuteSwitch");
    registry.Register<Hud>("Hud");
    registry.Register<Hints>("Hints");
    registry.Register<LossFeedback>("LossFeedback");
}
