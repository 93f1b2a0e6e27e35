/*
 * Applies a JSON object to an owner through a list of named fields that Add builds up. Read looks
 * up each key and hands its value to that field's reader. FirstUnsetReference then checks the
 * owner, which is meaningful only after the deferred work that fills Ref fields has run.
 */
#include "platform/core/FieldTable.h"

#include <algorithm>

#include "platform/core/Assert.h"

namespace engine {

void FieldTable::Add(Field field) {
    QUILLO_ASSERT(!Find(field.name), "field described twice");
    fields_.push_back(std::move(field));
}

void FieldTable::MarkLastOptional() {
    QUILLO_ASSERT(!fields_.empty() && fields_.back().isSet, "only a reference field can be optional");
    fields_.back().optional = true;
}

const FieldTable::Field* FieldTable::FirstUnsetReference(const void* owner) const {
    for (const auto& f : fields_)
        if (f.isSet && !f.optional && !f.isSet(owner)) return &f;
    return nullptr;
}

const FieldTable::Field* FieldTable::Find(std::string_view name) const {
    for (const auto& f : fields_)
        if (f.name == name) return &f;
    return nullptr;
}

void FieldTable::Read(void* owner, const nlohmann::json& object, FieldContext& context,
                      std::initializer_list<std::string_view> skipKeys) const {
    if (!object.is_object()) throw FieldError("expected an object of fields, got " + std::string(object.type_name()));
    // Only keys present in the object are applied, so other fields keep their values. A throw
    // leaves the fields already read changed.
    for (const auto& [key, value] : object.items()) {
        if (std::find(skipKeys.begin(), skipKeys.end(), key) != skipKeys.end()) continue;
        const Field* field = Find(key);
        if (!field) throw FieldError("unknown field '" + key + "'");
        try {
            field->read(owner, value, context);
        } catch (const FieldError& e) {
            // Each level puts its key in front, so nested errors read as a path: field 'items':
            // [2]: field 'speed': ...
            throw FieldError("field '" + key + "': " + e.what());
        }
    }
}

}  // namespace engine
