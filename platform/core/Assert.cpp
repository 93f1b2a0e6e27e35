#include "platform/core/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

void AssertionFailed(const char* condition, const char* message, const char* file, int line) {
    // Straight to stderr: the log's sinks may be what is broken.
    std::fprintf(stderr, "Assertion failed: %s (%s) at %s:%d\n", message, condition, file, line);
    std::fflush(stderr);
    std::abort();
}

}  // namespace engine
