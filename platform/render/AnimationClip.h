#pragma once

#include <string>
#include <vector>

#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"

namespace engine {

class GameObject;

/// Keyframed local transforms of an object's tree. A track names its object by a '/'-separated
/// path of child names from the animated object ("" is the object itself).
class AnimationClip {
public:
    template <class T>
    struct Key {
        /// Seconds from the clip's start; keys of a track in increasing time.
        float time;
        T value;
    };
    /// How a track moves between its keys.
    enum class Interpolation {
        /// Positions and scales linearly, rotations by slerp.
        Linear,
        /// Each key's value holds until the next key.
        Step,
    };
    struct Track {
        std::string path;
        Interpolation interpolation = Interpolation::Linear;
        std::vector<Key<Vec3>> positions;
        std::vector<Key<Quat>> rotations;
        std::vector<Key<Vec3>> scales;
    };

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    /// Throws std::invalid_argument when a key list is not in increasing time.
    void AddTrack(Track track);
    const std::vector<Track>& Tracks() const { return tracks_; }
    /// The time of the last key of any track.
    float Length() const { return length_; }

    /// Sets the local transforms of root's tree at time (clamped to the keys), each track by its
    /// interpolation. Tracks whose path names no object are passed over.
    void Sample(GameObject& root, float time) const;

private:
    std::string name_;
    std::vector<Track> tracks_;
    float length_ = 0.0f;
};

}  // namespace engine
