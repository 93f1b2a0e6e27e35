#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/PointerFeed.h"
#include "platform/core/Error.h"

/// The pointer input of a run with what it needs to be played again exactly: the random seed, the
/// frame time, the screen size, each frame's pointer events and the real frame time of every frame
/// that did not take the usual one (window runs). As text, one item a line:
///
///     quillo-input 1
///     seed 7
///     dt 0.033333335
///     screen 540 960
///     12 press 0 270 288
///     13 move 0 276.75 288
///     40 dt 0.018
///
/// Frames are Time::frameCount and never go back; floats are written in their shortest exact form.
class InputRecording {
public:
    std::uint64_t seed = 0;
    float deltaTime = 1.0f / 60.0f;
    int screenWidth = 540;
    int screenHeight = 960;

    /// Keeps frame when it has events or a real frame time other than deltaTime.
    void AddFrame(std::int64_t frame, float realDeltaTime, std::span<const PointerFeed::Event> events);
    /// The events recorded for frame (none: empty).
    std::span<const PointerFeed::Event> EventsOf(std::int64_t frame) const;
    /// The real frame time of frame: its own when recorded, else deltaTime.
    float DeltaTimeOf(std::int64_t frame) const;

    std::string ToText() const;
    /// Throws std::runtime_error "name:LINE: what is wrong" for text that is not a recording.
    static InputRecording Parse(std::string_view text, const std::string& name);
    std::optional<engine::Error> Save(const std::filesystem::path& file) const;
    /// Throws std::runtime_error naming the file when it cannot be read or parsed.
    static InputRecording Load(const std::filesystem::path& file);

    bool operator==(const InputRecording&) const = default;

private:
    struct Frame {
        std::optional<float> deltaTime;
        std::vector<PointerFeed::Event> events;
        bool operator==(const Frame&) const = default;
    };
    std::map<std::int64_t, Frame> frames_;
};
