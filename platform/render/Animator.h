#pragma once

#include <memory>

#include "platform/core/Script.h"

namespace engine {

class AnimationClip;
template <class C>
class Describer;

/// Plays its clip on its object's tree in a loop while enabled; disabled, it leaves the
/// transforms alone and keeps its place in the clip.
class Animator final : public Script {
public:
    const std::shared_ptr<AnimationClip>& Clip() const { return clip_; }
    /// Starts the new clip from its beginning.
    void SetClip(std::shared_ptr<AnimationClip> clip);
    /// Playback rate; 1 is real speed.
    float Speed() const { return speed_; }
    void SetSpeed(float speed) { speed_ = speed; }
    /// Seconds into the clip.
    float PlaybackTime() const { return time_; }
    /// Poses the tree at the current playback time now, without advancing it, enabled or not
    /// (an owner that needs the pose before the next frame). Nothing without a clip.
    void Sample();

    void Update() override;
    static void Describe(Describer<Animator>& d);

private:
    std::shared_ptr<AnimationClip> clip_;
    float speed_ = 1.0f;
    float time_ = 0.0f;
};

}  // namespace engine
