/*
 * Simulates particles on the CPU, one step per Update. Play, Stop and Pause only set flags, on one
 * system or its subtree, and Update reads them to decide whether to move particles and whether to
 * emit. Each step ages and moves the live particles, drops the expired ones, then turns the
 * emission rate into a whole number of Emit calls. Start applies playOnAwake unless a control call
 * came first.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Describer.h"
#include "platform/core/Engine.h"
#include "platform/core/FieldReader.h"
#include "platform/core/Mathf.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"

namespace engine {

namespace {

// Built once, on the first call, and then shared: a change to this material shows on every system
// that has none of its own.
std::shared_ptr<Material> DefaultMaterial() {
    static std::shared_ptr<Material> material = [] {
        MaterialSettings s;
        s.name = "Default-Particle";
        s.shader = "Particles";
        s.blendMode = BlendMode::AlphaBlend;
        s.doubleSided = true;
        return std::make_shared<Material>(s);
    }();
    return material;
}

constexpr Vec3 kGravity{0.0f, -9.81f, 0.0f};

}  // namespace

ParticleSystem::ParticleSystem(const ParticleSystemSettings& settings)
    : settings_(settings),
      random_(settings.randomSeed) {}

void ParticleSystem::SetMaterial(std::shared_ptr<Material> material) { settings_.material = std::move(material); }

std::shared_ptr<Material> ParticleSystem::GetMaterial() const {
    return settings_.material ? settings_.material : DefaultMaterial();
}

template <class Fn>
void ParticleSystem::ForSubtree(bool withChildren, Fn fn) {
    if (!withChildren) {
        fn(*this);
        return;
    }
    for (ParticleSystem* system : GetComponentsInChildren<ParticleSystem>(true)) fn(*system);
}

void ParticleSystem::Play(bool withChildren) {
    ForSubtree(withChildren, [](ParticleSystem& s) {
        s.controlled_ = true;
        // A paused system still counts as playing, so it keeps its clock: paused at 2 s of 5, it
        // goes on from 2. After Stop or a finished run the clock starts at zero.
        if (!s.playing_) {
            s.elapsed_ = 0.0f;
            s.emitDebt_ = 0.0f;
        }
        s.playing_ = true;
        s.paused_ = false;
    });
}

void ParticleSystem::Stop(bool withChildren) {
    ForSubtree(withChildren, [](ParticleSystem& s) {
        s.controlled_ = true;
        s.playing_ = false;
        s.paused_ = false;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForSubtree(withChildren, [](ParticleSystem& s) { s.particles_.clear(); });
}

void ParticleSystem::Pause(bool withChildren) {
    ForSubtree(withChildren, [](ParticleSystem& s) {
        s.controlled_ = true;
        s.paused_ = true;
    });
}

void ParticleSystem::Start() {
    // Only this system is played, since each child system has its own Start and its own
    // playOnAwake.
    if (settings_.playOnAwake && !controlled_) Play(false);
}

void ParticleSystem::Describe(Describer<ParticleSystem>& d) {
    d.Setter<bool>("enabled", &ParticleSystem::SetEnabled)
        .Setter("playOnAwake", &ParticleSystem::SetPlayOnAwake)
        .Setter("looping", &ParticleSystem::SetLooping)
        .Setter("duration", &ParticleSystem::SetDuration)
        .Setter("startColor", &ParticleSystem::SetStartColor)
        .Setter("startLifetime", &ParticleSystem::SetStartLifetime)
        .Setter("startSpeed", &ParticleSystem::SetStartSpeed)
        .Setter("startSize", &ParticleSystem::SetStartSize)
        .Setter("gravityModifier", &ParticleSystem::SetGravityModifier)
        .Setter("emissionRate", &ParticleSystem::SetEmissionRate)
        .Setter("maxParticles", &ParticleSystem::SetMaxParticles)
        .Setter("shapeAngle", &ParticleSystem::SetShapeAngle)
        .Setter("randomSeed", &ParticleSystem::SetRandomSeed)
        .Setter("material", &ParticleSystem::SetMaterial);
}

void ParticleSystem::Update() {
    if (paused_) return;
    const float dt = GetEngine().GetTime().deltaTime;
    const Vec3 gravity = kGravity * settings_.gravityModifier;
    for (Particle& p : particles_) {
        p.age += dt;
        // Velocity changes before position, so gravity acts within the same step: from rest with
        // modifier 1 and dt 0.1, the speed becomes -0.981 and the particle drops 0.0981.
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    // Expired particles go before emission, so their places are free again in this frame.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!playing_) return;
    elapsed_ += dt;
    // Fractions carry over between frames: at rate 20 and dt 0.016 each frame adds 0.32, so the
    // fourth reaches 1.28, emits one and keeps 0.28.
    emitDebt_ += settings_.emissionRate * dt;
    if (!(emitDebt_ >= 0.0f)) emitDebt_ = 0.0f;  // NaN or a negative rate emits nothing
    // At most what the system can still hold: a huge or infinite rate must not spin the loop.
    const int room = std::max(0, settings_.maxParticles - static_cast<int>(particles_.size()));
    int count = 0;
    if (emitDebt_ >= static_cast<float>(room)) {
        count = room;
        emitDebt_ = 0.0f;  // a full system drops the rest, as Emit would
    } else {
        // The debt is below room here, so the cast cannot overflow an int.
        count = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(count);
    }
    for (int i = 0; i < count; ++i) Emit();
    if (!settings_.looping && elapsed_ >= settings_.duration) playing_ = false;
}

void ParticleSystem::Emit() {
    if (static_cast<int>(particles_.size()) >= settings_.maxParticles) return;
    // Uniform over the cone's cap: cos(theta) uniform between cos(angle) and 1.
    const float cosMax = std::cos(settings_.shapeAngle * Mathf::kDeg2Rad);
    // At the default 25 degrees cosMax is about 0.906; at 0 degrees it is 1 and particles leave
    // straight along +z.
    const float cosTheta = random_.Range(cosMax, 1.0f);
    // Rounding could push the difference slightly below zero, and its square root would be NaN.
    const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    const float phi = random_.Range(0.0f, 2.0f * Mathf::kPi);
    const Vec3 local{sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta};
    const Transform& t = GetTransform();
    // Position and direction are fixed in world space at birth, so moving the object later leaves
    // live particles alone.
    particles_.push_back({t.Position(), t.Rotation() * local * settings_.startSpeed, settings_.startColor,
                          settings_.startSize, 0.0f, settings_.startLifetime});
}

}  // namespace engine
