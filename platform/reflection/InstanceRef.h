#pragma once

namespace engine {

class Type;

/// A non-owning view of an instance of a registered type: its address and its exact type.
struct InstanceRef {
    void* object = nullptr;
    const Type* type = nullptr;
};

}  // namespace engine
