/*
 * Holds a person as a tree: the record owns its address, phone numbers, children and spouse, and
 * destroying it destroys them all. The unique_ptr members make it movable but not copyable.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "json/Test0Address.h"
#include "json/Test0PhoneNumber.h"
#include "platform/reflection/TypeBuilder.h"

namespace Brisko::Json {

/// The person record of the first JSON test text: nested objects, lists, children and a spouse.
class Test0Root {
public:
    const std::string& FirstName() const { return firstName_; }
    void SetFirstName(std::string value) { firstName_ = std::move(value); }
    const std::string& LastName() const { return lastName_; }
    void SetLastName(std::string value) { lastName_ = std::move(value); }
    bool IsAlive() const { return isAlive_; }
    void SetIsAlive(bool value) { isAlive_ = value; }
    std::int32_t Age() const { return age_; }
    void SetAge(std::int32_t value) { age_ = value; }
    // Null when no address is set, so test it before use; the record keeps ownership.
    const Test0Address* Address() const { return address_.get(); }
    // Deletes the previous address, which leaves pointers from earlier Address calls dangling; a
    // null value clears it.
    void SetAddress(std::unique_ptr<Test0Address> value) { address_ = std::move(value); }
    const std::optional<std::vector<Test0PhoneNumber>>& PhoneNumbers() const { return phoneNumbers_; }
    void SetPhoneNumbers(std::optional<std::vector<Test0PhoneNumber>> value) { phoneNumbers_ = std::move(value); }
    const std::optional<std::vector<Test0Root>>& Children() const { return children_; }
    void SetChildren(std::optional<std::vector<Test0Root>> value) { children_ = std::move(value); }
    const Test0Root* Spouse() const { return spouse_.get(); }
    void SetSpouse(std::unique_ptr<Test0Root> value) { spouse_ = std::move(value); }

    static void Reflect(engine::TypeBuilder<Test0Root>& t);

private:
    std::string firstName_;
    std::string lastName_;
    // False and the age of 0 are also what a record reads before its setters run.
    bool isAlive_ = false;
    std::int32_t age_ = 0;
    std::unique_ptr<Test0Address> address_;
    std::optional<std::vector<Test0PhoneNumber>> phoneNumbers_;
    // A vector may be declared with Test0Root still incomplete, which a direct Test0Root member
    // could not.
    std::optional<std::vector<Test0Root>> children_;
    // Ownership runs one way: two records set as each other's spouse would own one another and
    // never be freed.
    std::unique_ptr<Test0Root> spouse_;
};

}  // namespace Brisko::Json
