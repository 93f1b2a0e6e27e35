/*
 * Pushes a walk onto the engine's stack when a TreeWalk is built and pops it when it ends.
 */
#include "platform/core/TreeWalk.h"

#include "platform/core/Assert.h"
#include "platform/core/Engine.h"

namespace engine {

TreeWalk::TreeWalk(Engine& engine, const GameObject* root, const char* doing, unsigned refused, const char* instead)
    : engine_(engine),
      index_(engine.walks_.size()) {
    QUILLO_ASSERT(!refused || instead, "a walk that refuses moves or growth names the way out");
    engine_.walks_.push_back({root, doing, refused, instead, engine_.nextSerial_});
}

TreeWalk::~TreeWalk() {
    // index_ was taken before the push, so this entry is on top only when the size is index_ + 1.
    QUILLO_ASSERT(engine_.walks_.size() == index_ + 1, "tree walks end in reverse order");
    engine_.walks_.pop_back();
}

}  // namespace engine
