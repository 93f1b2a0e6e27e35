#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/reflection/TypeBuilder.h"

namespace Brisko::Json {

/// The object element of the second JSON test text.
class Test1Object {
public:
    const std::optional<std::string>& Null() const { return null_; }
    void SetNull(std::optional<std::string> value) { null_ = std::move(value); }

    static void Reflect(engine::TypeBuilder<Test1Object>& t);

private:
    std::optional<std::string> null_;
};

}  // namespace Brisko::Json
