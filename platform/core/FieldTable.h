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
    };

    void Add(Field field);
    const Field* Find(std::string_view name) const;
    const std::vector<Field>& Fields() const { return fields_; }
    /// Sets the fields named in a JSON object on owner; an unknown name or a value of the wrong
    /// type throws FieldError naming the field. Keys in skipKeys (e.g. "type") are passed over.
    void Read(void* owner, const nlohmann::json& object, FieldContext& context,
              std::initializer_list<std::string_view> skipKeys = {}) const;

private:
    std::vector<Field> fields_;
};

}  // namespace engine
