#include "toolkit/ManualUpdatableBehaviour.h"

#include "platform/core/Transform.h"

engine::Vec3 ManualUpdatableBehaviour::Position() const { return GetTransform().Position(); }

engine::Quat ManualUpdatableBehaviour::Rotation() const { return GetTransform().Rotation(); }
