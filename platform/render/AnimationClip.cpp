/*
 * Stores keyframe tracks and applies them to an object tree at a given time. AddTrack validates
 * the keys and extends the clip's length, and Sample later finds each track's object and evaluates
 * its key lists. Evaluate relies on the strict key order that AddTrack enforced.
 */
#include "platform/render/AnimationClip.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace engine {

namespace {

// The negated comparison refuses equal times, and NaN as well. Strict order keeps the divisor in
// Evaluate above zero.
template <class T>
void CheckOrder(const std::vector<AnimationClip::Key<T>>& keys, const std::string& path) {
    for (std::size_t i = 1; i < keys.size(); ++i)
        if (!(keys[i].time > keys[i - 1].time))
            throw std::invalid_argument("AnimationClip: keys of track '" + path + "' are not in increasing time");
}

template <class T>
float LastTime(const std::vector<AnimationClip::Key<T>>& keys) {
    return keys.empty() ? 0.0f : keys.back().time;
}

Vec3 Blend(const Vec3& a, const Vec3& b, float t) { return Vec3::LerpUnclamped(a, b, t); }
Quat Blend(const Quat& a, const Quat& b, float t) { return Quat::Slerp(a, b, t); }

/// The value at time between the two keys around it; the end keys hold outside.
template <class T>
T Evaluate(const std::vector<AnimationClip::Key<T>>& keys, AnimationClip::Interpolation interpolation, float time) {
    // Finds the first key later than time: with keys at 0, 1 and 2 and time 1, next is the key at
    // 2 and prev the one at 1.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const AnimationClip::Key<T>& k) { return t < k.time; });
    // keys must not be empty here; Sample checks that before each call.
    if (next == keys.begin()) return keys.front().value;
    if (next == keys.end()) return keys.back().value;
    auto prev = next - 1;
    if (interpolation == AnimationClip::Interpolation::Step) return prev->value;
    // With keys at 1 and 3 and time 1.5, the blend factor is 0.5 / 2 = 0.25.
    return Blend(prev->value, next->value, (time - prev->time) / (next->time - prev->time));
}

}  // namespace

void AnimationClip::AddTrack(Track track) {
    // The checks run before anything changes, so a throw leaves the clip as it was.
    CheckOrder(track.positions, track.path);
    CheckOrder(track.rotations, track.path);
    CheckOrder(track.scales, track.path);
    length_ = std::max({length_, LastTime(track.positions), LastTime(track.rotations), LastTime(track.scales)});
    tracks_.push_back(std::move(track));
}

void AnimationClip::Sample(GameObject& root, float time) const {
    for (const Track& track : tracks_) {
        GameObject* target = track.path.empty() ? &root : root.Find(track.path);
        if (!target) continue;
        Transform& t = target->GetTransform();
        // An empty list leaves that part of the transform untouched.
        if (!track.positions.empty()) t.SetLocalPosition(Evaluate(track.positions, track.interpolation, time));
        if (!track.rotations.empty()) t.SetLocalRotation(Evaluate(track.rotations, track.interpolation, time));
        if (!track.scales.empty()) t.SetLocalScale(Evaluate(track.scales, track.interpolation, time));
    }
}

}  // namespace engine
