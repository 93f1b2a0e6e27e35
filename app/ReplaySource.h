#pragma once

#include "app/InputRecording.h"
#include "app/PointerFeed.h"

/// Plays a recording's pointer events back, each in the frame it was recorded in.
class ReplaySource final : public PointerFeed::Source {
public:
    explicit ReplaySource(InputRecording recording) : recording_(std::move(recording)) {}

    void Frame(std::int64_t frame, std::vector<PointerFeed::Event>& eventsOut) override {
        const auto events = recording_.EventsOf(frame);
        eventsOut.insert(eventsOut.end(), events.begin(), events.end());
    }

private:
    InputRecording recording_;
};
