/*
 * Checks the text form of pointer recordings in both directions. One test writes a recording out
 * and parses it back, expecting exact equality; the other feeds damaged texts to Parse and expects
 * an exception whose message starts with the source name and, where one line is to blame, its
 * number.
 */
#include "app/InputRecording.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using Kind = PointerFeed::Event::Kind;

TEST(InputRecordingTest, TextReadsBackToTheSameRecording) {
    InputRecording recording;
    // This is the largest unsigned 64-bit value, so a detour through a signed or floating-point
    // type would not bring it back.
    recording.seed = 18446744073709551615ull;
    recording.deltaTime = 1.0f / 30.0f;
    recording.screenWidth = 1080;
    recording.screenHeight = 1920;
    // Values such as 541.1 have no exact binary form, so the text must carry enough digits to
    // restore the same float.
    const PointerFeed::Event first[] = {{Kind::Press, 0, {540.25f, 480}}, {Kind::Move, 0, {541.1f, 480}}};
    const PointerFeed::Event later[] = {{Kind::Release, -1, {0.1f, 1919.9f}}};
    recording.AddFrame(3, 1.0f / 30.0f, first);
    // Frame 4 has no events and the usual frame time, so its lookups must give an empty list and
    // the recording's own deltaTime.
    recording.AddFrame(4, 1.0f / 30.0f, {});
    recording.AddFrame(5, 0.0171f, later);
    // A frame without events still has to be kept when its time differs from the usual one.
    recording.AddFrame(6, 0.25f, {});

    const InputRecording back = InputRecording::Parse(recording.ToText(), "run.input");
    EXPECT_EQ(back, recording);
    ASSERT_EQ(back.EventsOf(3).size(), 2u);
    EXPECT_EQ(back.EventsOf(3)[1], first[1]);
    EXPECT_TRUE(back.EventsOf(4).empty());
    EXPECT_EQ(back.DeltaTimeOf(4), 1.0f / 30.0f);
    EXPECT_EQ(back.DeltaTimeOf(5), 0.0171f);
    EXPECT_EQ(back.DeltaTimeOf(6), 0.25f);
    EXPECT_EQ(back.EventsOf(5)[0], later[0]);
}

TEST(InputRecordingTest, DamagedTextIsRefusedNamingTheLine) {
    const std::string head = "quillo-input 1\nseed 1\ndt 0.02\nscreen 100 200\n";
    const std::pair<std::string, const char*> cases[] = {
        {"", "run.input: empty"},
        {"something else\n", "run.input:1: not a pointer recording"},
        {"quillo-input 1\nseed 1\n3 press 0 1 2\n", "run.input:3: a frame before the seed, dt and screen lines"},
        {"quillo-input 1\nseed 1\nseed 2\n", "run.input:3: 'seed' given twice"},
        {"quillo-input 1\nseed x\n", "run.input:2: expected a seed, got 'x'"},
        {"quillo-input 1\nseed 1\ndt 0\n", "run.input:3: the frame time must be positive"},
        {"quillo-input 1\nseed 1\ndt nan\n", "run.input:3: a frame time is not finite"},
        {"quillo-input 1\nseed 1\ndt 0.02\nscreen 0 10\n", "run.input:4: the screen size must be 1 to 16384"},
        {"quillo-input 1\nseed 1\n", "run.input: the seed, dt and screen lines are missing"},
        {head + "5 press 0 1 2\n4 move 0 1 2\n", "run.input:6: frame 4 comes after frame 5"},
        {head + "0 press 0 1 2\n", "run.input:5: frame numbers start at 1"},
        {head + "5 hover 0 1 2\n", "run.input:5: expected press, move, release or dt, got 'hover'"},
        {head + "5 press 0 1\n", "run.input:5: expected a y position"},
        {head + "5 press 0 1 inf\n", "run.input:5: a y position is not finite"},
        {head + "5 press 0 1 2 3\n", "run.input:5: unexpected '3'"},
        {head + "5 press 0 1 2\n5 dt 0.1\n", "run.input:6: the frame time of frame 5 must come first, once"},
        {head + "5 move 0 1 2\nseed 3\n", "run.input:6: 'seed' after the first frame"},
    };
    for (const auto& [text, message] : cases) {
        // This text remains if Parse accepts the input, and then matches none of the expected
        // messages.
        std::string got = "no error";
        try {
            InputRecording::Parse(text, "run.input");
        } catch (const std::runtime_error& e) {
            got = e.what();
        }
        // Only the start is compared, so a message may go on with further detail.
        EXPECT_EQ(got.rfind(message, 0), 0u) << text << "\ngot: " << got;
    }
}

}  // namespace
