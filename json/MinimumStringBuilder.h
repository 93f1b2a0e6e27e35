#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace Brisko::Json {

/// A reusable byte buffer for decoding one string at a time. The caller reserves an upper bound
/// with StartAdd before adding; Add never grows the buffer. Held in place, never copied.
class MinimumStringBuilder {
public:
    explicit MinimumStringBuilder(std::size_t initialCapacity);
    MinimumStringBuilder(const MinimumStringBuilder&) = delete;
    MinimumStringBuilder& operator=(const MinimumStringBuilder&) = delete;

    /// Starts a new string of at most capacity bytes. A smaller buffer is replaced by one of
    /// max(capacity, 2 * old size); its contents are not kept.
    void StartAdd(std::size_t capacity);
    /// Appends one byte; std::out_of_range past the reserved capacity.
    void Add(char c) {
        if (pos_ >= capacity_) [[unlikely]]
            ThrowPastCapacity("MinimumStringBuilder.Add: past the reserved capacity");
        buffer_[pos_++] = c;
    }
    /// Appends bytes; std::out_of_range, with nothing added, past the reserved capacity.
    void Append(std::string_view bytes) {
        if (bytes.size() > capacity_ - pos_) [[unlikely]]
            ThrowPastCapacity("MinimumStringBuilder.Append: past the reserved capacity");
        std::memcpy(buffer_.get() + pos_, bytes.data(), bytes.size());
        pos_ += bytes.size();
    }
    /// The bytes added since StartAdd, as a new string.
    std::string ToString() const { return std::string(View()); }
    /// The same bytes in place; valid until the next StartAdd.
    std::string_view View() const { return {buffer_.get(), pos_}; }
    std::size_t Capacity() const { return capacity_; }

private:
    /// Out of line, so that the adds stay small enough to inline.
    [[noreturn]] static void ThrowPastCapacity(const char* message);

    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_;
    std::size_t pos_ = 0;
};

}  // namespace Brisko::Json
