/*
 * Looks up component types by name or C++ type and applies JSON fields to components. Configure
 * hands the object to the type's field table, and the detail helpers produce the errors for values
 * of the wrong shape. Bad input surfaces as a FieldError.
 */
#include "platform/core/ComponentRegistry.h"

#include "platform/core/FieldReader.h"
#include "platform/core/JsonPreview.h"

namespace engine {

ComponentRegistry& ComponentRegistry::Global() {
    static ComponentRegistry registry;
    return registry;
}

// A linear search. The result stays valid as more types are registered, because each entry is held
// by its own unique_ptr.
const ComponentType* ComponentRegistry::Find(std::string_view name) const {
    for (const auto& t : types_)
        if (t->name == name) return t.get();
    return nullptr;
}

const ComponentType* ComponentRegistry::Find(std::type_index type) const {
    for (const auto& t : types_)
        if (t->type == type) return t.get();
    return nullptr;
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> names;
    for (const auto& t : types_) names.push_back(t->name);
    return names;
}

void ComponentType::Configure(Component& component, const nlohmann::json& object, FieldContext& context) const {
    // Without a field table, any key but "type" is an error, so a misspelt or misplaced field is
    // not silently dropped.
    if (!fields) {
        for (const auto& [key, value] : object.items())
            if (key != "type") throw FieldError("'" + name + "' has no editor-set fields, got '" + key + "'");
        return;
    }
    fields->Read(&component, object, context, {"type"});
}

Component* FindRegisteredComponent(GameObject& object, std::string_view typeName) {
    const ComponentType* type = ComponentRegistry::Global().Find(typeName);
    // Unlike Find, an unknown name throws here instead of giving nullptr.
    if (!type) throw FieldError("unknown component type '" + std::string(typeName) + "'");
    return type->find(object);
}

namespace detail {

void ThrowFieldType(const char* expected, const nlohmann::json& got) {
    throw FieldError(std::string("expected ") + expected + ", got " + got.type_name() + " " + JsonPreview::Format(got));
}

void ReadFieldTable(const FieldTable& table, void* owner, const nlohmann::json& j, FieldContext& ctx) {
    table.Read(owner, j, ctx);
}

// The result refers into j, so j must outlive it. Dereferencing the iterator relies on
// ThrowFieldType not returning.
const nlohmann::json& ReferenceValue(const nlohmann::json& j, const char* key) {
    if (!j.is_object()) ThrowFieldType((std::string("a reference {\"") + key + "\": ...}").c_str(), j);
    auto it = j.find(key);
    if (it == j.end()) ThrowFieldType((std::string("a reference {\"") + key + "\": ...}").c_str(), j);
    return *it;
}

}  // namespace detail

}  // namespace engine
