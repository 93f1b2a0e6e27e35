/*
 * Streams mixed sound to the default OpenAL device through one source and a fixed pool of buffers.
 * Open fills a State step by step, and its destructor releases whatever was made if a later step
 * fails. Queue takes back played buffers before it adds new sound; the free list holds those not
 * queued on the source, so its size shows how much room is left.
 */
#include "platform/audio/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#if defined(__unix__) && !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#include <unistd.h>
#define QUILLO_QUIET_DEVICE_OPEN 1
#endif

namespace engine {

namespace {

/// Opening the device: where there is no sound card, OpenAL Soft and the ALSA library under it
/// each print their own error lines to stderr; the engine says it once, as an info line.
ALCdevice* OpenQuietly() {
#ifdef QUILLO_QUIET_DEVICE_OPEN
    // The last argument keeps a log level that is already set in the environment.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    // Text written earlier must reach the real stderr before the descriptor is switched.
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    // Redirects only if the old descriptor was saved, as it could not be restored otherwise.
    if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    ALCdevice* device = alcOpenDevice(nullptr);
    std::fflush(stderr);
    if (saved >= 0) {
        dup2(saved, STDERR_FILENO);
        close(saved);
    }
    if (null >= 0) close(null);
    return device;
#else
    return alcOpenDevice(nullptr);
#endif
}

// 12 buffers of about one frame each: at 60 frames a second, at most 0.2 s ahead.
constexpr int kBuffers = 12;
// Played ahead of a restart after the queue ran dry: 40 ms of slack for an uneven frame rate.
constexpr int kLeadMilliseconds = 40;
}  // namespace

struct AudioDevice::State {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    ALuint source = 0;
    std::vector<ALuint> free;
    int sampleRate = 0;

    // Tears down in order of dependence: source, buffers, context, device. OpenAL refuses to
    // delete a buffer that is still attached to a source.
    ~State() {
        if (source) {
            // Stopping marks all queued buffers as processed, which is what allows them to be
            // unqueued.
            alSourceStop(source);
            ALint queued = 0;
            alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
            std::vector<ALuint> done(static_cast<std::size_t>(queued));
            if (queued > 0) alSourceUnqueueBuffers(source, queued, done.data());
            free.insert(free.end(), done.begin(), done.end());
            alDeleteSources(1, &source);
            if (!free.empty()) alDeleteBuffers(static_cast<ALsizei>(free.size()), free.data());
        }
        if (context) {
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }

    void Reclaim() {
        ALint processed = 0;
        alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
        while (processed-- > 0) {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(source, 1, &buffer);
            free.push_back(buffer);
        }
    }

    // Needs at least one free buffer. count is in samples, not frames: 735 stereo frames are 1470
    // samples or 2940 bytes. OpenAL copies the data, so the caller's memory may go afterwards.
    void Push(const std::int16_t* samples, std::size_t count) {
        const ALuint buffer = free.back();
        free.pop_back();
        alBufferData(buffer, AL_FORMAT_STEREO16, samples, static_cast<ALsizei>(count * sizeof(std::int16_t)),
                     sampleRate);
        alSourceQueueBuffers(source, 1, &buffer);
    }
};

AudioDevice::AudioDevice(std::unique_ptr<State> state) : state_(std::move(state)) {}
AudioDevice::~AudioDevice() = default;

std::unique_ptr<AudioDevice> AudioDevice::Open(int sampleRate, std::string& whyNot) {
    auto state = std::make_unique<State>();
    state->sampleRate = sampleRate;
    state->device = OpenQuietly();
    if (!state->device) {
        whyNot = "no output device";
        return nullptr;
    }
    // The zero ends the attribute list.
    const ALCint attributes[] = {ALC_FREQUENCY, sampleRate, 0};
    state->context = alcCreateContext(state->device, attributes);
    if (!state->context || !alcMakeContextCurrent(state->context)) {
        whyNot = "the device gave no context";
        return nullptr;
    }
    // Clears any older error, so the check below speaks only for the two calls that follow.
    alGetError();
    alGenSources(1, &state->source);
    state->free.resize(kBuffers);
    alGenBuffers(kBuffers, state->free.data());
    if (alGetError() != AL_NO_ERROR) {
        whyNot = "the device gave no source or buffers";
        // These entries do not name usable buffers, so the destructor must not try to delete them.
        state->free.clear();
        return nullptr;
    }
    // Relative to the listener and left at the default position, the source stays at the listener.
    alSourcei(state->source, AL_SOURCE_RELATIVE, AL_TRUE);
    return std::unique_ptr<AudioDevice>(new AudioDevice(std::move(state)));
}

void AudioDevice::Queue(std::span<const std::int16_t> stereo) {
    State& s = *state_;
    s.Reclaim();
    ALint playing = 0;
    alGetSourcei(s.source, AL_SOURCE_STATE, &playing);
    // Holds at the first call and after the queue ran dry. At 48000 Hz the lead is 1920 frames, so
    // 3840 zeros.
    if (playing != AL_PLAYING && s.free.size() == static_cast<std::size_t>(kBuffers)) {
        const std::vector<std::int16_t> lead(static_cast<std::size_t>(s.sampleRate * kLeadMilliseconds / 1000) * 2);
        s.Push(lead.data(), lead.size());
    }
    if (stereo.empty() || s.free.empty()) return;
    s.Push(stereo.data(), stereo.size());
    // Playing a source that is already playing would restart it from its first buffer.
    if (playing != AL_PLAYING) alSourcePlay(s.source);
}

}  // namespace engine
