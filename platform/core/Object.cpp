/*
 * Points a shared handle at the object and nulls it on destruction.
 */
#include "platform/core/Object.h"

namespace engine {

Object::Object() : handle_(std::make_shared<detail::ObjectHandle>()) { handle_->object = this; }

Object::~Object() { handle_->object = nullptr; }

}  // namespace engine
