#pragma once

#include "game/CrayonColorDefinition.h"

/// The colour table the game's tests colour crayons, items and strokes with: four distinct colours.
inline CrayonColorDefinition TestColorTable() {
    CrayonColorDefinition table;
    table.redColor = {0.9f, 0.1f, 0.1f, 1};
    table.blueColor = {0.1f, 0.2f, 0.9f, 1};
    table.yellowColor = {1, 0.85f, 0.1f, 1};
    table.greenColor = {0.2f, 0.8f, 0.3f, 1};
    return table;
}
