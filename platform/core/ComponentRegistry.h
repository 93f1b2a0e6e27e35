#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/Describer.h"
#include "platform/core/FieldTable.h"
#include "platform/core/GameObject.h"

namespace engine {

/// A component type that asset files can name: how to add it, find it and configure it.
struct ComponentType {
    std::string name;
    std::type_index type;
    std::function<Component*(GameObject&)> add;
    std::function<Component*(GameObject&)> find;
    /// Empty for a type without editor-set fields.
    const FieldTable* fields = nullptr;

    /// Sets the fields named in a JSON object on a component of this type ("type" is passed over).
    void Configure(Component& component, const nlohmann::json& object, FieldContext& context) const;
};

/// Component types by name. Each module registers its own types in one function
/// (engine::RegisterPhysicsTypes(), ...) that the app and the tests call; registering twice is harmless.
class ComponentRegistry {
public:
    static ComponentRegistry& Global();

    /// Registers C under name; C's fields come from its static Describe when it has one.
    template <class C>
    void Register(std::string name) {
        if (Find(name)) return;
        ComponentType t{std::move(name), std::type_index(typeid(C)),
                        [](GameObject& o) -> Component* { return o.AddComponent<C>(); },
                        [](GameObject& o) -> Component* { return o.GetComponent<C>(); }, nullptr};
        if constexpr (requires(Describer<C> & d) { C::Describe(d); }) t.fields = &FieldTableOf<C>();
        types_.push_back(std::make_unique<ComponentType>(std::move(t)));
    }

    const ComponentType* Find(std::string_view name) const;
    const ComponentType* Find(std::type_index type) const;
    std::vector<std::string> Names() const;

private:
    std::vector<std::unique_ptr<ComponentType>> types_;
};

}  // namespace engine
