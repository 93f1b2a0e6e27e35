/*
 * Holds a phone number as two strings, kept as given: neither setter looks at the text or at the
 * other field.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/reflection/TypeBuilder.h"

namespace Brisko::Json {

/// A phone number of a Test0Root.
class Test0PhoneNumber {
public:
    // The reference is to the member itself, so it shows later SetType calls and must not outlive
    // the object.
    const std::string& Type() const { return type_; }
    void SetType(std::string value) { type_ = std::move(value); }
    const std::string& Number() const { return number_; }
    void SetNumber(std::string value) { number_ = std::move(value); }

    static void Reflect(engine::TypeBuilder<Test0PhoneNumber>& t);

private:
    std::string type_;
    std::string number_;
};

}  // namespace Brisko::Json
