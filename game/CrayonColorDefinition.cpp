/*
 * Registers the four colours under their scene names and maps a CrayonColor to its entry with a
 * plain switch, holding no state beyond the table.
 */
#include "game/CrayonColorDefinition.h"

void CrayonColorDefinition::Describe(engine::Describer<CrayonColorDefinition>& d) {
    d.Field("redColor", &CrayonColorDefinition::redColor)
        .Field("blueColor", &CrayonColorDefinition::blueColor)
        .Field("yellowColor", &CrayonColorDefinition::yellowColor)
        .Field("greenColor", &CrayonColorDefinition::greenColor);
}

engine::ColorF CrayonColorDefinition::GetColor(CrayonColor colorName) const {
    switch (colorName) {
        case CrayonColor::Red: return redColor;
        case CrayonColor::Blue: return blueColor;
        case CrayonColor::Yellow: return yellowColor;
        case CrayonColor::Green: return greenColor;
        // Reached by Count and by integers cast from outside 0 to 3.
        default: return {1, 1, 1, 1};
    }
}
