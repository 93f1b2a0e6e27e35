#include "app/PointerFeed.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/InputRecording.h"
#include "app/ReplaySource.h"
#include "platform/core/Engine.h"
#include "tests/platform/ui/UiFixture.h"

namespace {

using Event = PointerFeed::Event;
using Kind = Event::Kind;
using Journal = std::vector<std::string>;

// Presses pointer 0 on frame 1, moves it 4 px a frame and lets go on frame 8, whatever happens
// meanwhile, as a finger held through a pause would.
class HoldingSource final : public PointerFeed::Source {
public:
    void Frame(std::int64_t frame, std::vector<Event>& eventsOut) override {
        const engine::Vec2 at{100.0f + 4.0f * static_cast<float>(frame), 100.0f};
        if (frame == 1) eventsOut.push_back({Kind::Press, 0, at});
        if (frame > 1 && frame < 8) eventsOut.push_back({Kind::Move, 0, at});
        if (frame == 8) eventsOut.push_back({Kind::Release, 0, at});
    }
};

/// Ten frames of source through a feed into a full-screen image's handler; paused between frames
/// 2 and 3 when asked. Returns what the handler heard.
Journal Play(std::unique_ptr<PointerFeed::Source> source, bool pause, InputRecording* recording) {
    engine::Engine engine;
    PointerFeed& feed = PointerFeed::Attach(engine);
    feed.SetSource(std::move(source));
    feed.SetRecording(recording);
    engine::GameObject* canvas = engine.CreateGameObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::GraphicRaycaster>();
    engine::GameObject* image = engine.CreateGameObject("Image", canvas);
    image->AddComponent<engine::Image>();
    Journal journal;
    auto* recorder = image->AddComponent<engine::test::EventRecorder>();
    recorder->journal = &journal;
    for (int frame = 1; frame <= 10; ++frame) {
        if (pause && frame == 3) {
            engine.SetPaused(true);
            engine.Step(0.5f);
            engine.SetPaused(false);
        }
        recorder->tag = std::to_string(frame);
        engine.Step(1.0f / 60.0f);
    }
    return journal;
}

TEST(PointerFeedTest, APauseReleasesHeldPointersAsRecordedInputThatReplaysTheSame) {
    InputRecording recording;
    const Journal live = Play(std::make_unique<HoldingSource>(), true, &recording);
    // Let go with the frame after the pause; the finger still down is pressed again at its next move
    // (seen a frame later, one change a frame), and its own release comes as usual.
    EXPECT_EQ(live, (Journal{"1.Down", "3.Up", "3.Click", "4.Down", "6.BeginDrag", "6.Drag", "7.Drag", "8.Drag", "8.Up",
                             "8.EndDrag"}));
    const std::vector<Event> third(recording.EventsOf(3).begin(), recording.EventsOf(3).end());
    EXPECT_EQ(third, (std::vector<Event>{{Kind::Release, 0, {108, 100}}, {Kind::Press, 0, {112, 100}}}));

    EXPECT_EQ(Play(std::make_unique<ReplaySource>(recording), false, nullptr), live);
}

}  // namespace
