/*
 * Turns each frame's game time into 16-bit stereo sound. Render runs the hooks, converts deltaTime
 * into a number of sample frames, gathers the voices of the registered sources, mixes them as
 * floats, applies the listener's volume and passes the result to the device and the capture, where
 * present. The order matters: hooks come first so that a Play they make is in this mix.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace engine {

AudioSystem::AudioSystem(Engine& engine) : engine_(engine) {}
AudioSystem::~AudioSystem() = default;

bool AudioSystem::OpenDevice() {
    if (device_) return true;
    std::string whyNot;
    device_ = AudioDevice::Open(kSampleRate, whyNot);
    if (!device_) Log::Info("audio: " + whyNot + "; the game plays silently");
    return device_ != nullptr;
}

void AudioSystem::StartCapture() {
    if (!capture_) capture_.emplace(kSampleRate, 2);
}

int AudioSystem::AddBeforeMix(std::function<void()> hook) {
    hooks_.emplace_back(nextHook_, std::move(hook));
    return nextHook_++;
}

void AudioSystem::RemoveBeforeMix(int id) {
    std::erase_if(hooks_, [id](const auto& entry) { return entry.first == id; });
}

void AudioSystem::Add(AudioSource& source) { sources_.emplace_back(&source); }

void AudioSystem::Remove(AudioSource& source) {
    // Refs that no longer lead to a source are dropped on the same pass.
    std::erase_if(sources_, [&](const Ref<AudioSource>& r) { return !r || r.Get() == &source; });
}

void AudioSystem::Add(AudioListener& listener) { listeners_.emplace_back(&listener); }

void AudioSystem::Remove(AudioListener& listener) {
    std::erase_if(listeners_, [&](const Ref<AudioListener>& r) { return !r || r.Get() == &listener; });
}

void AudioSystem::Render() {
    // By index: a hook may add or remove hooks.
    for (std::size_t i = 0; i < hooks_.size(); ++i) {
        // Called through a copy, since a hook that adds or removes hooks can move or destroy the
        // stored function while it runs.
        const std::function<void()> hook = hooks_[i].second;
        hook();
    }

    // At 1/144 s a frame is worth about 306.25 samples per channel: 306 are mixed and 0.25 is
    // carried, so about every fourth frame mixes 307 and the sound does not drift from game time.
    pendingFrames_ += static_cast<double>(engine_.GetTime().deltaTime) * kSampleRate;
    const auto frames = static_cast<std::size_t>(pendingFrames_);
    pendingFrames_ -= static_cast<double>(frames);

    voices_.clear();
    const std::int64_t frame = engine_.GetTime().frameCount;
    for (const Ref<AudioSource>& ref : sources_) {
        AudioSource* source = ref.Get();
        if (!source) continue;
        // TakeStarted stands first so that the flag is cleared even with the log off; otherwise
        // switching the log on would record old starts.
        if (source->TakeStarted() && logVoices_)
            voiceLog_.push_back({frame, source->GetGameObject().Name(), source->Voice().clip->Name()});
        voices_.push_back(&source->Voice());
    }
    mix_.resize(frames * 2);
    mixer_.Mix(voices_, mix_);

    // The listener registered first is the one heard; with none the output is silence.
    const AudioListener* listener = listeners_.empty() ? nullptr : listeners_.front().Get();
    const float master = muted_ || !listener ? 0.0f : listener->Volume();
    output_.resize(mix_.size());
    for (std::size_t i = 0; i < mix_.size(); ++i) {
        const float value = mix_[i] * master * 32767.0f;
        if (std::fabs(value) > 32767.0f) ++clipped_;
        output_[i] = static_cast<std::int16_t>(std::lrint(std::clamp(value, -32767.0f, 32767.0f)));
    }
    if (device_) device_->Queue(output_);
    if (capture_) capture_->Append(output_);
}

}  // namespace engine
