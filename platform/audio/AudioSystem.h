#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/WavWriter.h"
#include "platform/core/EngineModule.h"
#include "platform/core/Ref.h"

namespace engine {

class AudioDevice;
class AudioListener;
class AudioSource;

/// A voice that started, in the frame whose mix it was first heard in.
struct AudioVoiceStart {
    std::int64_t frame = 0;
    /// The AudioSource's object.
    std::string source;
    std::string clip;
};

/// The engine's sound: at step 7 of every frame it mixes the frame's game time of every playing
/// AudioSource (deltaTime × the sample rate, carried over in fractions) into 16-bit stereo and hands
/// it to the output device and to the capture. A frame that is not stepped mixes nothing, so paused
/// time is silent, and a headless run's capture lines up with game time sample for sample.
class AudioSystem final : public EngineModule {
public:
    static constexpr int kSampleRate = 44100;

    explicit AudioSystem(Engine& engine);
    ~AudioSystem() override;

    /// Opens the default output device. Without one the game plays silently: one info line, false.
    bool OpenDevice();
    bool HasDevice() const { return device_ != nullptr; }
    /// From now on every frame's mix is also kept, for SaveCapture.
    void StartCapture();
    const WavWriter* Capture() const { return capture_ ? &*capture_ : nullptr; }

    /// Muted, the mix still runs (voices move on, the log and peaks go on) but what is heard is silence.
    void SetMuted(bool muted) { muted_ = muted; }
    bool Muted() const { return muted_; }

    /// Keeps AudioVoiceStart records from now on (tests read what was heard when).
    void EnableVoiceLog() { logVoices_ = true; }
    const std::vector<AudioVoiceStart>& VoiceLog() const { return voiceLog_; }
    /// The last frame's output, interleaved stereo, as heard (after listener volume and mute).
    std::span<const std::int16_t> LastMix() const { return output_; }
    /// Output samples that went past full scale and were clamped, since the start.
    std::uint64_t ClippedSamples() const { return clipped_; }

    /// Called at step 7 before each mix, so code that starts or steers sounds from what the frame
    /// did (after Update and the sequences) is heard in that same frame. Returns an id for
    /// RemoveBeforeMix. The hooks must not change the scene tree.
    int AddBeforeMix(std::function<void()> hook);
    void RemoveBeforeMix(int id);

    /// Sources and listeners tell the system when they are enabled and disabled.
    void Add(AudioSource& source);
    void Remove(AudioSource& source);
    void Add(AudioListener& listener);
    void Remove(AudioListener& listener);

    void Render() override;

private:
    Engine& engine_;
    AudioMixer mixer_{kSampleRate};
    std::unique_ptr<AudioDevice> device_;
    std::optional<WavWriter> capture_;
    std::vector<Ref<AudioSource>> sources_;
    std::vector<Ref<AudioListener>> listeners_;
    std::vector<std::pair<int, std::function<void()>>> hooks_;
    int nextHook_ = 1;
    std::vector<AudioVoice*> voices_;
    std::vector<float> mix_;
    std::vector<std::int16_t> output_;
    double pendingFrames_ = 0.0;
    bool muted_ = false;
    bool logVoices_ = false;
    std::vector<AudioVoiceStart> voiceLog_;
    std::uint64_t clipped_ = 0;
};

}  // namespace engine
