/*
 * Checks the lookup from a crayon colour name to its table colour: the four named colours give
 * their own entries, and three values outside them give opaque white.
 */
#include "game/CrayonColorDefinition.h"

#include <gtest/gtest.h>

namespace {

TEST(CrayonColorDefinitionTest, GetColorMapsEachColourAndWhiteForTheRest) {
    CrayonColorDefinition table;
    table.redColor = {0.9f, 0.1f, 0.1f, 1};
    table.blueColor = {0.1f, 0.2f, 0.9f, 1};
    table.yellowColor = {1, 0.8f, 0.1f, 1};
    // Half alpha shows that the lookup returns alpha as stored rather than forcing it to 1.
    table.greenColor = {0.2f, 0.8f, 0.3f, 0.5f};
    const struct {
        CrayonColor name;
        engine::ColorF expected;
    } cases[] = {
        {CrayonColor::Red, table.redColor},           {CrayonColor::Blue, table.blueColor},
        {CrayonColor::Yellow, table.yellowColor},     {CrayonColor::Green, table.greenColor},
        {CrayonColor::Count, {1, 1, 1, 1}},           {static_cast<CrayonColor>(-1), {1, 1, 1, 1}},
        {static_cast<CrayonColor>(17), {1, 1, 1, 1}},
    };
    for (const auto& c : cases) EXPECT_EQ(table.GetColor(c.name), c.expected) << static_cast<int>(c.name);
}

}  // namespace
