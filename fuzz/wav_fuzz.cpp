// Arbitrary bytes as a WAV file: every input either decodes into a clip whose samples are whole
// frames within -1..1, or fails with one std::runtime_error. Any other exception, any read outside
// the input and any undefined behaviour (the sanitizers check) is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <stdexcept>

#include "platform/audio/AudioClip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const auto clip = engine::AudioClip::FromWav(std::as_bytes(std::span(data, size)), "fuzz");
        if (clip->Samples().size() != clip->FrameCount() * static_cast<std::size_t>(clip->Channels())) std::abort();
        for (float sample : clip->Samples())
            if (!(sample >= -1.0f && sample <= 1.0f)) std::abort();
    } catch (const std::runtime_error&) {
    }
    return 0;
}
