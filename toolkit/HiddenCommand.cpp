#include "toolkit/HiddenCommand.h"

#include <cmath>
#include <stdexcept>

#include "platform/core/Describer.h"
#include "platform/core/Screen.h"
#include "platform/ui/PointerEventData.h"

namespace Brisko {

void HiddenCommand::SetPassword(std::string_view code) {
    for (char c : code)
        if (c < '1' || c > '9') throw std::invalid_argument("HiddenCommand: the code may hold only the digits 1 to 9");
    password_ = code;
    word_.assign(password_.size(), ' ');
}

void HiddenCommand::Raycast(const engine::PointerEventData& eventData, std::vector<engine::RaycastResult>&) {
    const bool e = eventData.eligibleForClick;
    if (down_ || !e) {
        down_ = e;
        return;
    }
    down_ = true;
    const float column = std::floor(eventData.position.x * 3.0f / static_cast<float>(engine::Screen::Width()));
    const float row = std::floor(eventData.position.y * 3.0f / static_cast<float>(engine::Screen::Height()));
    // Also false for NaN; an empty code has no digit to roll out.
    if (!(column >= 0.0f && column <= 2.0f && row >= 0.0f && row <= 2.0f) || password_.empty()) return;
    // On a 900 x 900 screen, (750, 400) gives column 2 and row 1, so '1' + 2 + 3 is '6'.
    const char digit = static_cast<char>('1' + static_cast<int>(column) + 3 * static_cast<int>(row));
    word_.erase(0, 1);
    word_.push_back(digit);
    // The window is not cleared on a match: with the code "11", a third tap on 1 matches again.
    if (word_ == password_ && onMatch_) onMatch_();
}

void HiddenCommand::Describe(engine::Describer<HiddenCommand>& d) {
    d.Field("myCamera", &HiddenCommand::myCamera).Optional();
}

}  // namespace Brisko
