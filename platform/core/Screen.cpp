/*
 * Holds the screen size in two process-wide atomics, shared by all callers.
 */
#include "platform/core/Screen.h"

#include <atomic>
#include <stdexcept>

namespace engine {

namespace {
std::atomic<int> gWidth{1080};
std::atomic<int> gHeight{1920};
}  // namespace

int Screen::Width() { return gWidth.load(); }

int Screen::Height() { return gHeight.load(); }

void Screen::SetSize(int width, int height) {
    // Checked before either store, so a refused size leaves both old values in place.
    if (width <= 0 || height <= 0) throw std::invalid_argument("Screen::SetSize: width and height must be positive");
    gWidth.store(width);
    gHeight.store(height);
}

}  // namespace engine
