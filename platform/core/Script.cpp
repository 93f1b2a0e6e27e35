/*
 * Hands a script's coroutine to the engine, together with the script.
 */
#include "platform/core/Script.h"

#include "platform/core/Engine.h"

namespace engine {

void Script::StartCoroutine(Co co) { GetEngine().StartCoroutine(*this, std::move(co)); }

}  // namespace engine
