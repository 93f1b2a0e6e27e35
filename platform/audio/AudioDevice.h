#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace engine {

/// The sound output: one streaming OpenAL source fed with queued buffers of 16-bit stereo, in
/// core AL 1.1 calls only, so that emscripten's OpenAL on Web Audio serves as well as OpenAL Soft.
class AudioDevice {
public:
    /// The default device at sampleRate; none (whyNot says why) where there is no device.
    static std::unique_ptr<AudioDevice> Open(int sampleRate, std::string& whyNot);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    /// Queues one frame's mix (interleaved stereo) behind what is playing. A device that ran dry
    /// starts again after a little silence, so a slow frame does not stutter; a frame that would
    /// put more than the buffer pool's worth of sound ahead is dropped, which keeps the lag short.
    void Queue(std::span<const std::int16_t> stereo);

private:
    struct State;
    explicit AudioDevice(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace engine
