/*
 * Advances a playback time by the engine's scaled frame time, wraps it into the clip's length and
 * poses the object's tree through the clip.
 */
#include "platform/render/Animator.h"

#include <cmath>

#include "platform/core/Describer.h"
#include "platform/core/Engine.h"
#include "platform/render/AnimationClip.h"

namespace engine {

void Animator::SetClip(std::shared_ptr<AnimationClip> clip) {
    clip_ = std::move(clip);
    time_ = 0.0f;
}

void Animator::Update() {
    if (!clip_) return;
    const float length = clip_->Length();
    time_ += GetEngine().GetTime().deltaTime * speed_;
    if (length > 0.0f) {
        // fmod keeps the sign of time_, so backward playback needs the shift below: length 2 and
        // time -0.5 give 1.5.
        time_ = std::fmod(time_, length);
        if (time_ < 0.0f) time_ += length;
    } else {
        // A clip of length zero has one pose; fmod by zero would give NaN.
        time_ = 0.0f;
    }
    Sample();
}

void Animator::Sample() {
    if (clip_) clip_->Sample(GetGameObject(), time_);
}

void Animator::Describe(Describer<Animator>& d) {
    d.Setter<bool>("enabled", &Animator::SetEnabled)
        .Setter("speed", &Animator::SetSpeed)
        .Setter("clip", &Animator::SetClip);
}

}  // namespace engine
