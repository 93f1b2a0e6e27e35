#pragma once

#include <string_view>

/// Why a run was lost: the rider fell off while the crayon still had length, or the crayon was
/// used up.
enum class LossReason { FellOff, CrayonUsedUp };

/// The reason for a dead rider whose ridden crayon is crayonLength long.
inline LossReason LossReasonOf(float crayonLength) {
    return crayonLength > 0.0f ? LossReason::FellOff : LossReason::CrayonUsedUp;
}

/// "fell off" or "crayon used up".
inline std::string_view LossReasonName(LossReason reason) {
    return reason == LossReason::FellOff ? "fell off" : "crayon used up";
}
