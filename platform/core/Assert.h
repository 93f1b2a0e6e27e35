#pragma once

/// QUILLO_ASSERT(condition, message): an internal invariant. When it does not hold, the process
/// prints "Assertion failed: message (condition) at file:line" to stderr and aborts. It is checked
/// in every build, Release included (NDEBUG does not turn it off): the invariants sit off the hot
/// paths, and each guards a step whose failure would be undefined behaviour (an end() iterator
/// dereferenced, a null engine), where stopping with a message beats corrupting memory.
/// Bad input is never an assertion: it is an exception or an error result.
#define QUILLO_ASSERT(condition, message)                                                     \
    do {                                                                                      \
        if (!(condition)) ::engine::AssertionFailed(#condition, message, __FILE__, __LINE__); \
    } while (false)

namespace engine {

[[noreturn]] void AssertionFailed(const char* condition, const char* message, const char* file, int line);

}  // namespace engine
