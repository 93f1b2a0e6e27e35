#pragma once

#include <map>
#include <memory>

#include "app/PointerFeed.h"
#include "platform/ui/PointerInput.h"

/// A platform's mouse and touch as a pointer source: the platform's events gather in a pointer
/// input of their own (PointerInput's rules: one change between up and down per frame), and each
/// frame hands on what that input shows, so a recording holds exactly what the event system got.
class PointerInputSource : public PointerFeed::Source {
public:
    explicit PointerInputSource(std::shared_ptr<engine::PointerInput> gathered) : gathered_(std::move(gathered)) {}

    void Frame(std::int64_t frame, std::vector<PointerFeed::Event>& eventsOut) override;

protected:
    const std::shared_ptr<engine::PointerInput>& Gathered() const { return gathered_; }

private:
    std::shared_ptr<engine::PointerInput> gathered_;
    std::map<int, engine::Vec2> down_;
};
