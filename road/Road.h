#pragma once

#include "platform/core/Component.h"

/// Marks a level's road object. It has no fields and no behaviour.
class Road : public engine::Component {};
