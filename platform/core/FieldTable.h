#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/FieldContext.h"

namespace engine {

/// The editor-set fields of one class, in declaration order, each with a reader from JSON.
class FieldTable {
public:
    struct Field {
        std::string name;
        std::function<void(void* owner, const nlohmann::json& value, FieldContext& context)> read;
        /// A reference field's test: whether owner's reference points at a live object. Empty for
        /// fields that are not references.
        std::function<bool(const void* owner)> isSet{};
        /// A reference the owner does without (Describer::Optional).
        bool optional = false;
    };

    void Add(Field field);
    /// Marks the field added last as an optional reference; it must be a reference.
    void MarkLastOptional();
    const Field* Find(std::string_view name) const;
    const std::vector<Field>& Fields() const { return fields_; }
    /// The first reference field, in declaration order, that owner needs and has not set; null
    /// when every required reference is set.
    const Field* FirstUnsetReference(const void* owner) const;
    /// Sets the fields named in a JSON object on owner; an unknown name or a value of the wrong
    /// type throws FieldError naming the field. Keys in skipKeys (e.g. "type") are passed over.
    void Read(void* owner, const nlohmann::json& object, FieldContext& context,
              std::initializer_list<std::string_view> skipKeys = {}) const;

private:
    std::vector<Field> fields_;
};

}  // namespace engine
