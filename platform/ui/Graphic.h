#pragma once

#include "platform/core/Behaviour.h"

namespace engine {

class OverlayBatch;

/// What a Canvas draws: an Image or a Text. The canvas draws its active and enabled graphics in
/// scene order, each through Draw; later ones cover earlier ones.
class Graphic : public Behaviour {
public:
    /// Adds this graphic's quads. Must not change the scene tree.
    virtual void Draw(OverlayBatch& batch) = 0;
};

}  // namespace engine
