#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Describer.h"

/// Marks a trigger volume of a level as the goal line: the rider asks the entered volume's object
/// for this component. No fields, no behaviour.
class Goal : public engine::Behaviour {
public:
    static void Describe(engine::Describer<Goal>&) {}
};
