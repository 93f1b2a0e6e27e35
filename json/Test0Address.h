/*
 * Holds an address as four independent strings that start empty and are stored without any check
 * or trimming. Reflect names the getter and setter pairs through which the type builder reaches
 * them.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/reflection/TypeBuilder.h"

namespace Brisko::Json {

/// A postal address of a Test0Root.
class Test0Address {
public:
    const std::string& StreetAddress() const { return streetAddress_; }
    // Taking the value and moving it in lets a caller's temporary arrive without a copy of its
    // text.
    void SetStreetAddress(std::string value) { streetAddress_ = std::move(value); }
    const std::string& City() const { return city_; }
    void SetCity(std::string value) { city_ = std::move(value); }
    const std::string& State() const { return state_; }
    void SetState(std::string value) { state_ = std::move(value); }
    const std::string& PostalCode() const { return postalCode_; }
    void SetPostalCode(std::string value) { postalCode_ = std::move(value); }

    // Static, because it describes the type and needs no address object.
    static void Reflect(engine::TypeBuilder<Test0Address>& t);

private:
    std::string streetAddress_;
    std::string city_;
    std::string state_;
    std::string postalCode_;
};

}  // namespace Brisko::Json
