#pragma once

#include "game/CrayonColor.h"
#include "platform/core/ColorF.h"
#include "platform/core/Describer.h"

/// The one colour table of the game: what each CrayonColor looks like on screen. Set in the scene
/// and handed to everything that colours a crayon, an item, the trail or the finish.
struct CrayonColorDefinition {
    engine::ColorF redColor;
    engine::ColorF blueColor;
    engine::ColorF yellowColor;
    engine::ColorF greenColor;

    static void Describe(engine::Describer<CrayonColorDefinition>& d);

    /// The colour of `colorName`; opaque white for a value the table lacks (Count, out of range).
    engine::ColorF GetColor(CrayonColor colorName) const;
};
