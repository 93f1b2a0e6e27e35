#pragma once

#include <optional>

#include "game/LossReason.h"

/// What one tick of a level brought about, read by those who react to the run (the driver's
/// sequence, the sounds, the result lines, the bot) instead of each polling the rider. The rider's
/// trigger events (items, the goal line) come from the physics step before the tick, so the tick
/// reports them in the frame they happened.
struct TickOutcome {
    /// The rider died in this tick, and why; none in every other tick.
    std::optional<LossReason> died;
    /// The rider crossed the goal line since the last tick.
    bool crossedGoal = false;
    /// Crayon items the rider collected since the last tick.
    int collectedItems = 0;
    /// After the tick: the rider is dead (for good) and past the goal line (for good).
    bool dead = false;
    bool beyondGoalLine = false;
};
