/*
 * Allocates and replaces the buffer, whose new bytes stay uninitialised because View ends at pos_.
 */
#include "json/MinimumStringBuilder.h"

#include <algorithm>
#include <stdexcept>

namespace Brisko::Json {

MinimumStringBuilder::MinimumStringBuilder(std::size_t initialCapacity)
    : buffer_(std::make_unique_for_overwrite<char[]>(initialCapacity)),
      capacity_(initialCapacity) {}

void MinimumStringBuilder::StartAdd(std::size_t capacity) {
    if (capacity_ < capacity) {
        // From 16 bytes, a request for 20 gives 32 and one for 100 gives 100.
        capacity_ = std::max(capacity, 2 * capacity_);
        buffer_ = std::make_unique_for_overwrite<char[]>(capacity_);
    }
    pos_ = 0;
}

void MinimumStringBuilder::ThrowPastCapacity(const char* message) { throw std::out_of_range(message); }

}  // namespace Brisko::Json
