#include "platform/render/RenderSystem.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Matrix4x4.h"
#include "platform/core/Mesh.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/GraphicsContext.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshCache.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/OverlayBatch.h"
#include "platform/render/OverlayDrawer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture2D.h"

namespace engine {

namespace {

constexpr int kTransparentQueue = 2500;

/// What one frame draws, gathered from the active part of the scene tree (kept to reuse its storage).
struct FrameScene {
    std::vector<Camera*> cameras;
    std::vector<MeshRenderer*> renderers;
    std::vector<ParticleSystem*> particleSystems;
    std::vector<std::pair<OverlayDrawer*, Component*>> overlays;
    /// The first light in scene order.
    Light* light = nullptr;

    void Clear() {
        light = nullptr;
        cameras.clear();
        renderers.clear();
        particleSystems.clear();
        overlays.clear();
    }
};

void Collect(const GameObject& object, FrameScene& scene) {
    if (!object.ActiveInHierarchy() || object.IsDestroyRequested()) return;
    for (const auto& owned : object.Components()) {
        Component* c = owned.get();
        if (!c->IsActiveAndEnabled() || c->IsDestroyRequested()) continue;
        if (auto* camera = dynamic_cast<Camera*>(c))
            scene.cameras.push_back(camera);
        else if (auto* renderer = dynamic_cast<MeshRenderer*>(c))
            scene.renderers.push_back(renderer);
        else if (auto* particles = dynamic_cast<ParticleSystem*>(c))
            scene.particleSystems.push_back(particles);
        else if (auto* light = dynamic_cast<Light*>(c); light && !scene.light)
            scene.light = light;
        if (auto* drawer = dynamic_cast<OverlayDrawer*>(c)) scene.overlays.emplace_back(drawer, c);
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i) Collect(object.Child(i), scene);
}

struct DrawItem {
    MeshRenderer* renderer = nullptr;
    ParticleSystem* particles = nullptr;
    std::shared_ptr<Material> material;
    std::shared_ptr<Mesh> mesh;
    Matrix4x4 model;
    int queue = 0;
    float depth = 0.0f;
};

LightingSettings LightingOf(const Light& light) {
    return {light.GetTransform().Forward(), light.Color() * light.Intensity(), light.AmbientColor()};
}

bool InMask(const Component& c, std::uint32_t mask) { return (mask >> c.GetGameObject().Layer()) & 1u; }

float Determinant3x3(const Matrix4x4& m) {
    return m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) - m(0, 1) * (m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0)) +
           m(0, 2) * (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0));
}

void SetUniform(Shader& shader, const char* name, const Matrix4x4& m) {
    int location = shader.UniformLocation(name);
    if (location >= 0) glUniformMatrix4fv(location, 1, GL_FALSE, m.Data());
}

void SetUniform(Shader& shader, std::string_view name, const ColorF& c) {
    int location = shader.UniformLocation(name);
    if (location >= 0) glUniform4f(location, c.r, c.g, c.b, c.a);
}

void SetUniform(Shader& shader, const char* name, float v) {
    int location = shader.UniformLocation(name);
    if (location >= 0) glUniform1f(location, v);
}

void SetUniform(Shader& shader, const char* name, const Vec3& v) {
    int location = shader.UniformLocation(name);
    if (location >= 0) glUniform3f(location, v.x, v.y, v.z);
}

/// One corner of a particle's quad: the vertex stage moves it off the centre along the camera axes.
struct ParticleVertex {
    float x, y, z;
    float u, v;
    Rgba8 color;
    float size;
};

void Attribute(GLuint location, GLint components, GLenum type, GLboolean normalized, GLsizei stride, std::size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, components, type, normalized, stride, reinterpret_cast<const void*>(offset));
}

/// Source-alpha over; the target's alpha accumulates coverage.
void EnableAlphaBlend() {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace

/// GL objects of the renderer, made once the context exists.
class RenderSystem::Impl {
public:
    Impl() {
        glGenBuffers(1, &streamVbo);
        glGenVertexArrays(1, &overlayVao);
        glBindVertexArray(overlayVao);
        glBindBuffer(GL_ARRAY_BUFFER, streamVbo);
        using OV = OverlayBatch::Vertex;
        Attribute(0, 3, GL_FLOAT, GL_FALSE, sizeof(OV), offsetof(OV, x));
        Attribute(3, 2, GL_FLOAT, GL_FALSE, sizeof(OV), offsetof(OV, u));
        Attribute(4, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(OV), offsetof(OV, color));
        glGenVertexArrays(1, &particleVao);
        glBindVertexArray(particleVao);
        using PV = ParticleVertex;
        Attribute(0, 3, GL_FLOAT, GL_FALSE, sizeof(PV), offsetof(PV, x));
        Attribute(3, 2, GL_FLOAT, GL_FALSE, sizeof(PV), offsetof(PV, u));
        Attribute(4, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(PV), offsetof(PV, color));
        Attribute(5, 1, GL_FLOAT, GL_FALSE, sizeof(PV), offsetof(PV, size));
        glBindVertexArray(0);
        // Constant values of the streams a mesh lacks.
        glVertexAttrib4f(1, 0.0f, 1.0f, 0.0f, 0.0f);
        glVertexAttrib4f(2, 1.0f, 0.0f, 0.0f, 1.0f);
        glVertexAttrib4f(3, 0.0f, 0.0f, 0.0f, 0.0f);
        glVertexAttrib4f(4, 1.0f, 1.0f, 1.0f, 1.0f);
        white = std::make_shared<Texture2D>(1, 1, std::vector<Rgba8>{Rgba8{255, 255, 255, 255}});
        uiShader = Shader::Find("UI");
    }
    ~Impl() {
        glDeleteVertexArrays(1, &overlayVao);
        glDeleteVertexArrays(1, &particleVao);
        glDeleteBuffers(1, &streamVbo);
    }

    MeshCache meshes;
    /// Re-filled every draw by the overlay and the particle systems.
    GLuint streamVbo = 0;
    GLuint overlayVao = 0;
    GLuint particleVao = 0;
    std::shared_ptr<Texture2D> white;
    std::shared_ptr<Shader> uiShader;
    std::shared_ptr<RenderTexture> screen;
    OverlayBatch overlay;
    std::vector<ParticleVertex> particleVertices;
    FrameScene scene;
    std::vector<DrawItem> items;
};

RenderSystem::RenderSystem(Engine& engine) : engine_(engine) {}

RenderSystem::~RenderSystem() = default;

std::shared_ptr<RenderTexture> RenderSystem::ScreenTarget() {
    if (!GraphicsContext::Exists()) throw std::runtime_error("RenderSystem::ScreenTarget: there is no GL context");
    if (!impl_) impl_ = std::make_unique<Impl>();
    auto& screen = impl_->screen;
    if (!screen || screen->Width() != Screen::Width() || screen->Height() != Screen::Height())
        screen = std::make_shared<RenderTexture>(Screen::Width(), Screen::Height());
    return screen;
}

std::shared_ptr<Texture2D> RenderSystem::CaptureScreen() {
    std::shared_ptr<RenderTexture> screen = ScreenTarget();
    auto image = std::make_shared<Texture2D>(screen->Width(), screen->Height());
    std::shared_ptr<RenderTexture> previous = RenderTexture::Active();
    RenderTexture::SetActive(screen);
    try {
        image->ReadPixels(Rect(0, 0, static_cast<float>(screen->Width()), static_cast<float>(screen->Height())), 0, 0);
    } catch (...) {
        RenderTexture::SetActive(previous);
        throw;
    }
    RenderTexture::SetActive(previous);
    return image;
}

void RenderSystem::Render() {
    drawCalls_ = 0;
    if (!GraphicsContext::Exists()) return;
    std::shared_ptr<RenderTexture> screen = ScreenTarget();
    Impl& gl = *impl_;

    FrameScene& scene = gl.scene;
    scene.Clear();
    for (const auto& root : engine_.Roots()) Collect(*root, scene);
    std::stable_sort(scene.cameras.begin(), scene.cameras.end(), [](const Camera* a, const Camera* b) {
        const bool ta = a->TargetTexture() != nullptr, tb = b->TargetTexture() != nullptr;
        if (ta != tb) return ta;
        return a->Depth() < b->Depth();
    });

    const LightingSettings lighting = scene.light ? LightingOf(*scene.light) : lighting_;
    const Vec3 lightDirection = lighting.direction.Normalized();

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    for (Camera* camera : scene.cameras) {
        RenderTexture& target = camera->TargetTexture() ? *camera->TargetTexture() : *screen;
        glBindFramebuffer(GL_FRAMEBUFFER, target.GlFramebuffer());
        glViewport(0, 0, target.Width(), target.Height());
        glDepthMask(GL_TRUE);
        if (camera->ClearFlags() == CameraClearFlags::SolidColor) {
            const ColorF bg = camera->BackgroundColor();
            glClearColor(bg.r, bg.g, bg.b, bg.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else if (camera->ClearFlags() == CameraClearFlags::Depth) {
            glClear(GL_DEPTH_BUFFER_BIT);
        }

        const Transform& eye = camera->GetTransform();
        const Vec3 eyePosition = eye.Position();
        const Vec3 forward = eye.Forward();
        const std::uint32_t mask = camera->CullingMask();
        auto& items = gl.items;
        items.clear();
        for (MeshRenderer* r : scene.renderers) {
            if (!InMask(*r, mask) || !r->SharedMaterial()) continue;
            const MeshFilter* filter = r->GetComponent<MeshFilter>();
            if (!filter || !filter->SharedMesh() || filter->SharedMesh()->Triangles().empty()) continue;
            DrawItem item;
            item.renderer = r;
            item.material = r->SharedMaterial();
            item.mesh = filter->SharedMesh();
            item.model = r->GetTransform().LocalToWorldMatrix();
            item.queue = item.material->RenderQueue();
            item.depth = Vec3::Dot(item.model.MultiplyPoint3x4(item.mesh->GetBounds().center) - eyePosition, forward);
            items.push_back(std::move(item));
        }
        for (ParticleSystem* p : scene.particleSystems) {
            if (!InMask(*p, mask) || p->ParticleCount() == 0) continue;
            DrawItem item;
            item.particles = p;
            item.material = p->GetMaterial();
            item.model = Matrix4x4::Identity();
            item.queue = item.material->RenderQueue();
            item.depth = Vec3::Dot(p->GetTransform().Position() - eyePosition, forward);
            items.push_back(std::move(item));
        }
        std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
            if (a.queue != b.queue) return a.queue < b.queue;
            return a.queue >= kTransparentQueue && a.depth > b.depth;
        });

        const Matrix4x4 viewProj = camera->ProjectionMatrix() * camera->WorldToCameraMatrix();
        const Vec3 right = eye.Right(), up = eye.Up();  // the particles' quads lie along these
        for (const DrawItem& item : items) {
            Material& m = *item.material;
            Shader& shader = *m.GetShader();
            const unsigned program = shader.Program();
            if (!program) continue;
            glUseProgram(program);
            SetUniform(shader, "u_ViewProj", viewProj);
            SetUniform(shader, "u_Model", item.model);
            SetUniform(shader, "u_NormalMatrix", item.model.Inverse().Transpose());
            SetUniform(shader, "u_LightDirection", lightDirection);
            SetUniform(shader, "u_LightColor", lighting.color);
            SetUniform(shader, "u_AmbientColor", lighting.ambient);
            SetUniform(shader, "u_CameraRight", right);
            SetUniform(shader, "u_CameraUp", up);
            // Without a cut-off no alpha is below the threshold.
            SetUniform(shader, "u_AlphaCutoff", m.AlphaCutoff().value_or(std::numeric_limits<float>::lowest()));
            const MaterialPropertyBlock* block = item.renderer ? &item.renderer->PropertyBlock() : nullptr;
            for (const auto& [name, color] : m.Colors().Colors())
                SetUniform(shader, name, block ? block->GetColor(name).value_or(color) : color);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, m.MainTexture() ? m.MainTexture()->GlTexture() : gl.white->GlTexture());

            if (m.GetBlendMode() == BlendMode::AlphaBlend) {
                EnableAlphaBlend();
                glDepthMask(GL_FALSE);
            } else {
                glDisable(GL_BLEND);
                glDepthMask(GL_TRUE);
            }
            if (m.DoubleSided())
                glDisable(GL_CULL_FACE);
            else
                glEnable(GL_CULL_FACE);
            // A mirroring scale turns clockwise triangles counter-clockwise.
            glFrontFace(Determinant3x3(item.model) < 0.0f ? GL_CCW : GL_CW);

            if (item.mesh) {
                gl.meshes.Draw(item.mesh);
            } else {
                auto& v = gl.particleVertices;
                v.clear();
                // Corners bottom-left, top-left, top-right, then bottom-left, top-right, bottom-right.
                static constexpr float kCorners[6][2] = {{0, 0}, {0, 1}, {1, 1}, {0, 0}, {1, 1}, {1, 0}};
                for (const ParticleSystem::Particle& p : item.particles->Particles()) {
                    const Rgba8 c = Rgba8::FromColor(p.color);
                    for (const auto& corner : kCorners)
                        v.push_back({p.position.x, p.position.y, p.position.z, corner[0], corner[1], c, p.size});
                }
                glBindVertexArray(gl.particleVao);
                glBindBuffer(GL_ARRAY_BUFFER, gl.streamVbo);
                glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(v[0])), v.data(), GL_STREAM_DRAW);
                glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(v.size()));
            }
            ++drawCalls_;
        }
    }

    std::stable_sort(scene.overlays.begin(), scene.overlays.end(),
                     [](const auto& a, const auto& b) { return a.first->OverlaySortingOrder() < b.first->OverlaySortingOrder(); });
    gl.overlay.Reset(screen->Width(), screen->Height());
    for (auto& [drawer, component] : scene.overlays)
        engine_.Guarded("DrawOverlay", &component->GetGameObject(), [&, d = drawer] { d->DrawOverlay(gl.overlay); });
    if (!gl.overlay.Vertices().empty() && gl.uiShader->Program()) {
        glBindFramebuffer(GL_FRAMEBUFFER, screen->GlFramebuffer());
        glViewport(0, 0, screen->Width(), screen->Height());
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        EnableAlphaBlend();
        Shader& shader = *gl.uiShader;
        glUseProgram(shader.Program());
        int size = shader.UniformLocation("u_ScreenSize");
        if (size >= 0) glUniform2f(size, static_cast<float>(screen->Width()), static_cast<float>(screen->Height()));
        glBindVertexArray(gl.overlayVao);
        glBindBuffer(GL_ARRAY_BUFFER, gl.streamVbo);
        const auto& v = gl.overlay.Vertices();
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(v[0])), v.data(), GL_STREAM_DRAW);
        glActiveTexture(GL_TEXTURE0);
        for (const OverlayBatch::Run& run : gl.overlay.Runs()) {
            glBindTexture(GL_TEXTURE_2D, run.texture ? run.texture->GlTexture() : gl.white->GlTexture());
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(run.firstVertex), static_cast<GLsizei>(run.vertexCount));
            ++drawCalls_;
        }
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);

    if (GraphicsContext::HasWindow()) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, screen->GlFramebuffer());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, screen->Width(), screen->Height(), 0, 0, screen->Width(), screen->Height(),
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.meshes.Sweep();
    // No pointer into the scene outlives the frame.
    scene.Clear();
    gl.items.clear();
}

}  // namespace engine
