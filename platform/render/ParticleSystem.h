#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/ColorF.h"
#include "platform/core/Random.h"
#include "platform/core/Script.h"
#include "platform/core/Vec3.h"

namespace engine {

class Material;
template <class C>
class Describer;

/// Plain settings a particle system is built from.
struct ParticleSystemSettings {
    bool playOnAwake = true;
    /// Emit for ever; otherwise emission ends after duration seconds.
    bool looping = true;
    float duration = 5.0f;
    /// The constant colour new particles get.
    ColorF startColor = ColorF::White();
    /// Seconds.
    float startLifetime = 1.0f;
    /// World units per second, along the emission direction.
    float startSpeed = 2.0f;
    /// Quad edge in world units.
    float startSize = 0.2f;
    /// Multiplies gravity (0, -9.81, 0).
    float gravityModifier = 0.0f;
    /// Particles per second.
    float emissionRate = 20.0f;
    int maxParticles = 1000;
    /// Half angle in degrees of the emission cone around the object's +z.
    float shapeAngle = 25.0f;
    std::uint64_t randomSeed = 0;
    /// None: the shared alpha-blended "Particles" material, made on first use.
    std::shared_ptr<Material> material;
};

/// Emits particles at its object's position into world space and moves them every frame; drawn as
/// camera-facing quads in one batch. Play, Stop, Clear and Pause act on the particle systems of
/// the whole subtree (child systems) unless withChildren is false.
class ParticleSystem final : public Script {
public:
    struct Particle {
        Vec3 position;
        Vec3 velocity;
        ColorF color;
        float size;
        float age;
        float lifetime;
    };

    explicit ParticleSystem(const ParticleSystemSettings& settings = {});

    bool PlayOnAwake() const { return settings_.playOnAwake; }
    void SetPlayOnAwake(bool play) { settings_.playOnAwake = play; }
    bool Looping() const { return settings_.looping; }
    void SetLooping(bool looping) { settings_.looping = looping; }
    float Duration() const { return settings_.duration; }
    void SetDuration(float seconds) { settings_.duration = seconds; }
    ColorF StartColor() const { return settings_.startColor; }
    void SetStartColor(const ColorF& color) { settings_.startColor = color; }
    float EmissionRate() const { return settings_.emissionRate; }
    void SetEmissionRate(float perSecond) { settings_.emissionRate = perSecond; }
    float StartLifetime() const { return settings_.startLifetime; }
    void SetStartLifetime(float seconds) { settings_.startLifetime = seconds; }
    float StartSpeed() const { return settings_.startSpeed; }
    void SetStartSpeed(float speed) { settings_.startSpeed = speed; }
    float StartSize() const { return settings_.startSize; }
    void SetStartSize(float size) { settings_.startSize = size; }
    float GravityModifier() const { return settings_.gravityModifier; }
    void SetGravityModifier(float modifier) { settings_.gravityModifier = modifier; }
    int MaxParticles() const { return settings_.maxParticles; }
    void SetMaxParticles(int count) { settings_.maxParticles = count; }
    float ShapeAngle() const { return settings_.shapeAngle; }
    void SetShapeAngle(float degrees) { settings_.shapeAngle = degrees; }
    /// Restarts the particles' own random sequence.
    void SetRandomSeed(std::uint64_t seed) { random_.Seed(seed); }
    /// The material set, else the shared alpha-blended "Particles" material.
    std::shared_ptr<Material> GetMaterial() const;
    void SetMaterial(std::shared_ptr<Material> material);

    /// Starts emitting, or resumes a paused system where it was.
    void Play(bool withChildren = true);
    /// Stops emitting; live particles run out their lifetime.
    void Stop(bool withChildren = true);
    /// Removes every live particle.
    void Clear(bool withChildren = true);
    /// Freezes emission and motion; the particles stay drawn.
    void Pause(bool withChildren = true);
    /// Emitting and not paused.
    bool IsPlaying() const { return playing_ && !paused_; }
    bool IsPaused() const { return paused_; }
    std::size_t ParticleCount() const { return particles_.size(); }
    const std::vector<Particle>& Particles() const { return particles_; }

    /// Plays on the first frame when playOnAwake, unless Play, Stop or Pause came first.
    void Start() override;
    void Update() override;
    static void Describe(Describer<ParticleSystem>& d);

private:
    template <class Fn>
    void ForSubtree(bool withChildren, Fn fn);
    void Emit();

    ParticleSystemSettings settings_;
    Random random_;
    std::vector<Particle> particles_;
    bool playing_ = false;
    bool paused_ = false;
    /// Play, Stop or Pause came before the first frame: playOnAwake no longer applies.
    bool controlled_ = false;
    float elapsed_ = 0.0f;
    float emitDebt_ = 0.0f;
};

}  // namespace engine
