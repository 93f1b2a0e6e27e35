/*
 * Draws a frame from the enabled components into an off-screen target and copies that to the
 * window if there is one. Registry follows components as they are enabled and disabled and keeps
 * them in scene order; each Render call has it fill a FrameScene, which Impl turns into sorted
 * draw items for each camera, followed by the overlay. Impl holds the GL objects and is made
 * lazily by ScreenTarget, so that call must come before any use of impl_. Depth mask, blending and
 * culling are shared GL state that each pass sets for itself.
 */
#include "platform/render/RenderSystem.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <unordered_map>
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
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/OverlayBatch.h"
#include "platform/render/OverlayDrawer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture2D.h"
#include "platform/render/detail/Gl.h"
#include "platform/render/detail/MeshCache.h"

namespace engine {

namespace {

// From this queue on, items are sorted far to near. A cut-out at 2450 stays below it and keeps its
// gathered order, while alpha-blended materials at 3000 are sorted by depth.
constexpr int kTransparentQueue = 2500;
/// Where a faded renderer draws at the least: after the alpha-blended materials (ribbons,
/// particles), which mostly lie behind what is faded for being in the way.
constexpr int kFadedQueue = 3500;

/// What one frame draws, taken from the registered components (kept to reuse its storage).
struct FrameScene {
    std::vector<Camera*> cameras;
    std::vector<MeshRenderer*> renderers;
    std::vector<ParticleSystem*> particleSystems;
    // The drawer comes first here, whereas Registry keeps the component first.
    std::vector<std::pair<OverlayDrawer*, Component*>> overlays;
    /// The first light in scene order.
    Light* light = nullptr;

    // Empties the lists but keeps their capacity, so later frames need not allocate again.
    void Clear() {
        light = nullptr;
        cameras.clear();
        renderers.clear();
        particleSystems.clear();
        overlays.clear();
    }
};

/// Visits every object depth-first in child order: the scene order.
template <class F>
void VisitInSceneOrder(const Engine& engine, F&& visit) {
    std::vector<const GameObject*> stack;
    // The stack gives back the last entry first, so roots and children are pushed in reverse. With
    // roots A and D, where A has children B and C, the visits run A, B, C, D.
    for (auto it = engine.Roots().rbegin(); it != engine.Roots().rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
        const GameObject* o = stack.back();
        stack.pop_back();
        visit(*o);
        for (std::size_t i = o->ChildCount(); i-- > 0;) stack.push_back(&o->Child(i));
    }
}

/// Whether a registered component draws this frame: not on its way out, nor below an object that is.
bool Draws(const Component& c, bool destroysPending) {
    if (!c.IsActiveAndEnabled() || c.IsDestroyRequested()) return false;
    // The walk up the parents is needed only while some destroy is pending; otherwise each
    // component skips it.
    if (!destroysPending) return true;
    for (const GameObject* o = &c.GetGameObject(); o; o = o->Parent())
        if (o->IsDestroyRequested()) return false;
    return true;
}

/// Cameras with a target texture first, then by depth; ties in scene order.
void SortCameras(std::vector<Camera*>& cameras) {
    // Cameras with a texture go first so that screen cameras can show this frame's result. The
    // stable sort keeps scene order among equal depths: a texture camera of depth 5 still runs
    // before a screen camera of depth -1.
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) {
        const bool ta = a->TargetTexture() != nullptr, tb = b->TargetTexture() != nullptr;
        if (ta != tb) return ta;
        return a->Depth() < b->Depth();
    });
}

/// What every item of one camera's pass shares.
struct View {
    Matrix4x4 viewProj;
    Vec3 right;
    Vec3 up;
    Vec3 lightDirection;
};

// One draw of a camera's pass. Either renderer and mesh are set or particles is, and Draw tells
// the two apart by whether there is a mesh. The raw pointers are valid for this frame only, so
// Render empties the list at its end.
struct DrawItem {
    MeshRenderer* renderer = nullptr;
    ParticleSystem* particles = nullptr;
    std::shared_ptr<Material> material;
    std::shared_ptr<Mesh> mesh;
    Matrix4x4 model;
    int queue = 0;
    float depth = 0.0f;
    /// The renderer's fade; below 1 the item blends whatever its material.
    float fade = 1.0f;
};

// The direction is used as it comes; DrawCamera normalizes it, which also covers the settings used
// when there is no light.
LightingSettings LightingOf(const Light& light) {
    return {light.GetTransform().Forward(), light.Color() * light.Intensity(), light.AmbientColor()};
}

// Layer n is bit n of the mask: layer 5 is drawn when the mask has 0x20 set. The shift needs a
// layer from 0 to 31.
bool InMask(const Component& c, std::uint32_t mask) { return (mask >> c.GetGameObject().Layer()) & 1u; }

// Only the sign is used: a scale of (-1, 1, 1) gives -1, meaning the matrix mirrors.
float Determinant3x3(const Matrix4x4& m) {
    return m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) - m(0, 1) * (m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0)) +
           m(0, 2) * (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0));
}

// The SetUniform overloads write to the program in use, so glUseProgram must come first. A
// negative location means the shader has no such uniform and the value is skipped, which lets Draw
// offer the same set to every shader. GL_FALSE hands the matrix over untransposed, so Data must be
// in column-major order.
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

// Records the layout in the bound vertex array together with whichever buffer is bound to
// GL_ARRAY_BUFFER at this moment, so both must be bound before the call. With normalized set, a
// byte of 255 reaches the shader as 1.0.
void Attribute(GLuint location, GLint components, GLenum type, GLboolean normalized, GLsizei stride,
               std::size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, components, type, normalized, stride, reinterpret_cast<const void*>(offset));
}

/// Source-alpha over; the target's alpha accumulates coverage.
void EnableAlphaBlend() {
    glEnable(GL_BLEND);
    // Alpha has its own factors: 0.5 drawn over 0.5 gives 0.5 + 0.5 × 0.5 = 0.75. With the colour
    // factors it would be 0.25 + 0.25 = 0.5, and the target would lose coverage.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace

/// The active and enabled components the renderer serves, each list in scene order (depth-first,
/// components in their object's order), so ties in the draw order fall as the tree has them.
struct RenderSystem::Registry {
    std::vector<Ref<Camera>> cameras;
    std::vector<Ref<MeshRenderer>> renderers;
    std::vector<Ref<ParticleSystem>> particleSystems;
    std::vector<Ref<Light>> lights;
    // An OverlayDrawer is not itself a Component, so the Ref beside it tells whether the object
    // behind the drawer pointer is still there. Check the Ref before using the pointer.
    std::vector<std::pair<Ref<Component>, OverlayDrawer*>> overlays;
    /// Entries were added, or the tree changed since the lists were sorted.
    bool added = false;
    // The engine's tree version at the last sort; while it is unchanged and nothing was added,
    // Order returns at once.
    std::uint64_t sortedTreeVersion = 0;

    // Appends without searching for an earlier entry, so a component must be removed before it is
    // added again, or it would be drawn twice.
    void Add(Component& c) {
        if (auto* camera = dynamic_cast<Camera*>(&c))
            cameras.emplace_back(camera);
        else if (auto* renderer = dynamic_cast<MeshRenderer*>(&c))
            renderers.emplace_back(renderer);
        else if (auto* particles = dynamic_cast<ParticleSystem*>(&c))
            particleSystems.emplace_back(particles);
        else if (auto* light = dynamic_cast<Light*>(&c))
            lights.emplace_back(light);
        // Tested apart from the chain above, because a component of any of those types may be an
        // overlay drawer as well.
        if (auto* drawer = dynamic_cast<OverlayDrawer*>(&c)) overlays.emplace_back(&c, drawer);
        added = true;
    }

    // Compares addresses only, so a component of any type can be passed; lists that do not hold it
    // stay as they are.
    void Remove(Component& c) {
        auto is = [&](const auto& ref) { return ref.Get() == &c; };
        std::erase_if(cameras, is);
        std::erase_if(renderers, is);
        std::erase_if(particleSystems, is);
        std::erase_if(lights, is);
        std::erase_if(overlays, [&](const auto& entry) { return entry.first.Get() == &c; });
    }

    /// Re-sorts after additions or tree changes; removals keep the order.
    void Order(const Engine& engine) {
        if (!added && engine.TreeVersion() == sortedTreeVersion) return;
        std::unordered_map<const GameObject*, std::size_t> place;
        // Numbers the objects 0, 1, 2 and so on as they are visited; the map's size before each
        // insertion is the next number.
        VisitInSceneOrder(engine, [&](const GameObject& o) { place.emplace(&o, place.size()); });
        // The sort key is the object's place, then the component's index within it: component 2 of
        // object 5 has {5, 2} and comes before {6, 0}. The object must be reachable from the
        // engine's roots, as place.at throws for one that is not.
        auto key = [&](const Component* c) {
            const auto& components = c->GetGameObject().Components();
            const auto at =
                std::find_if(components.begin(), components.end(), [&](const auto& p) { return p.get() == c; });
            return std::pair{place.at(&c->GetGameObject()), static_cast<std::size_t>(at - components.begin())};
        };
        auto sortList = [&](auto& list, auto component) {
            // Empty references go first, since key dereferences the component.
            std::erase_if(list, [&](const auto& entry) { return component(entry) == nullptr; });
            // Keys are computed once per entry instead of in every comparison, as each one needs a
            // lookup and a search. The list index kept beside the key says which entry to move
            // into the sorted list.
            std::vector<std::pair<std::pair<std::size_t, std::size_t>, std::size_t>> keys;
            for (std::size_t i = 0; i < list.size(); ++i) keys.push_back({key(component(list[i])), i});
            std::sort(keys.begin(), keys.end());
            std::remove_reference_t<decltype(list)> sorted;
            for (const auto& k : keys) sorted.push_back(std::move(list[k.second]));
            list = std::move(sorted);
        };
        auto plain = [](const auto& ref) -> const Component* { return ref.Get(); };
        sortList(cameras, plain);
        sortList(renderers, plain);
        sortList(particleSystems, plain);
        sortList(lights, plain);
        sortList(overlays, [](const auto& entry) -> const Component* { return entry.first.Get(); });
        added = false;
        sortedTreeVersion = engine.TreeVersion();
    }

    /// This frame's share of the lists.
    void Gather(const Engine& engine, FrameScene& scene) const {
        scene.Clear();
        // Asked once for the whole frame and passed to each Draws call.
        const bool pending = engine.HasPendingDestroys();
        for (const auto& ref : cameras)
            if (Camera* c = ref.Get(); c && Draws(*c, pending)) scene.cameras.push_back(c);
        for (const auto& ref : renderers)
            if (MeshRenderer* r = ref.Get(); r && Draws(*r, pending)) scene.renderers.push_back(r);
        for (const auto& ref : particleSystems)
            if (ParticleSystem* p = ref.Get(); p && Draws(*p, pending)) scene.particleSystems.push_back(p);
        for (const auto& ref : lights)
            if (Light* l = ref.Get(); l && Draws(*l, pending)) {
                // The list is in scene order, so the first light that passes is the one to use and
                // the rest need no look.
                scene.light = l;
                break;
            }
        for (const auto& [ref, drawer] : overlays)
            if (Component* c = ref.Get(); c && Draws(*c, pending)) scene.overlays.emplace_back(drawer, c);
    }
};

/// GL objects of the renderer, made once the context exists.
class RenderSystem::Impl {
public:
    Impl() {
        glGenBuffers(1, &streamVbo);
        glGenVertexArrays(1, &overlayVao);
        glBindVertexArray(overlayVao);
        // This binding stays in force while both vertex arrays are set up, so overlay and
        // particles read from the same buffer with different layouts.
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
        // These values are context state, not part of a vertex array, so setting them once serves
        // every mesh drawn later. They apply wherever an attribute's array is disabled; white at
        // location 4, for example, leaves a colour product unchanged.
        glVertexAttrib4f(2, 1.0f, 0.0f, 0.0f, 1.0f);
        glVertexAttrib4f(3, 0.0f, 0.0f, 0.0f, 0.0f);
        glVertexAttrib4f(4, 1.0f, 1.0f, 1.0f, 1.0f);
        // Bound wherever a material or overlay run has no texture, so that multiplying by the
        // sample changes nothing.
        white = std::make_shared<Texture2D>(1, 1, std::vector<Rgba8>{Rgba8{255, 255, 255, 255}});
        uiShader = Shader::Find("UI");
    }
    ~Impl() {
        glDeleteVertexArrays(1, &overlayVao);
        glDeleteVertexArrays(1, &particleVao);
        glDeleteBuffers(1, &streamVbo);
    }

    /// One camera's clear and draws into its target or the screen; returns the draw calls.
    int DrawCamera(const Camera& camera, RenderTexture& screen, const LightingSettings& lighting) {
        // A camera without a target texture draws to the screen target, never straight to the
        // window.
        RenderTexture& target = camera.TargetTexture() ? *camera.TargetTexture() : screen;
        BeginTarget(camera, target);
        GatherItems(camera);
        const Transform& eye = camera.GetTransform();
        // The particles' quads lie along the camera's right and up.
        const View view{camera.ProjectionMatrix() * camera.WorldToCameraMatrix(), eye.Right(), eye.Up(),
                        lighting.direction.Normalized()};
        int calls = 0;
        // Items whose shader has no program are not counted.
        for (const DrawItem& item : items)
            if (Draw(item, view, lighting)) ++calls;
        return calls;
    }

    /// Binds and clears the camera's target as its clear flags say.
    static void BeginTarget(const Camera& camera, RenderTexture& target) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glBindFramebuffer(GL_FRAMEBUFFER, target.GlFramebuffer());
        glViewport(0, 0, target.Width(), target.Height());
        // glClear obeys the depth mask, and a blended item of the previous camera may have left it
        // off; without this line the depth buffer would keep its old values.
        glDepthMask(GL_TRUE);
        if (camera.ClearFlags() == CameraClearFlags::SolidColor) {
            const ColorF bg = camera.BackgroundColor();
            glClearColor(bg.r, bg.g, bg.b, bg.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else if (camera.ClearFlags() == CameraClearFlags::Depth) {
            // Colour is kept, so this camera draws over what earlier ones left in the same target.
            // With any other flag, neither colour nor depth is cleared.
            glClear(GL_DEPTH_BUFFER_BIT);
        }
    }

    /// What the camera's culling mask lets through, in draw order: by queue, the transparent ones
    /// far to near.
    void GatherItems(const Camera& camera) {
        const Transform& eye = camera.GetTransform();
        const Vec3 eyePosition = eye.Position();
        const Vec3 forward = eye.Forward();
        const std::uint32_t mask = camera.CullingMask();
        items.clear();
        for (MeshRenderer* r : scene.renderers) {
            if (!InMask(*r, mask) || !r->SharedMaterial()) continue;
            const MeshFilter* filter = r->GetComponent<MeshFilter>();
            // Skipping empty meshes here means every renderer item that reaches Draw has a mesh,
            // which Draw relies on.
            if (!filter || !filter->SharedMesh() || filter->SharedMesh()->Triangles().empty()) continue;
            DrawItem item;
            item.renderer = r;
            item.material = r->SharedMaterial();
            item.mesh = filter->SharedMesh();
            item.model = r->GetTransform().LocalToWorldMatrix();
            item.queue = item.material->RenderQueue();
            item.fade = r->Fade();
            // The maximum only ever moves an item later: an opaque material at 2000 goes to 3500,
            // while one set to 4000 stays there.
            if (item.fade < 1.0f) item.queue = std::max(item.queue, kFadedQueue);
            // Depth is the distance along the camera's forward axis to the centre of the mesh's
            // bounds, not the straight-line distance. Looking along +z from the origin, a centre
            // at (3, 0, 10) has depth 10.
            item.depth = Vec3::Dot(item.model.MultiplyPoint3x4(item.mesh->GetBounds().center) - eyePosition, forward);
            items.push_back(std::move(item));
        }
        for (ParticleSystem* p : scene.particleSystems) {
            if (!InMask(*p, mask) || p->ParticleCount() == 0) continue;
            DrawItem item;
            item.particles = p;
            item.material = p->GetMaterial();
            // Particles are already in world space, so the object's own transform must not be
            // applied again.
            item.model = Matrix4x4::Identity();
            item.queue = item.material->RenderQueue();
            // The whole system sorts as one item by its object's position; its particles are not
            // sorted among themselves.
            item.depth = Vec3::Dot(p->GetTransform().Position() - eyePosition, forward);
            items.push_back(std::move(item));
        }
        // For equal queues below 2500 the comparison is false both ways, so the stable sort keeps
        // scene order, renderers before particle systems. At 3000, depth 10 is drawn before depth
        // 4.
        std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
            if (a.queue != b.queue) return a.queue < b.queue;
            return a.queue >= kTransparentQueue && a.depth > b.depth;
        });
    }

    /// One item with its material's state; false when its shader did not build.
    bool Draw(const DrawItem& item, const View& view, const LightingSettings& lighting) {
        Material& m = *item.material;
        Shader& shader = *m.GetShader();
        const unsigned program = shader.Program();
        if (!program) return false;
        glUseProgram(program);
        SetUniform(shader, "u_ViewProj", view.viewProj);
        SetUniform(shader, "u_Model", item.model);
        // The inverse transpose keeps normals perpendicular under uneven scale: a scale of (2, 1,
        // 1) multiplies a normal's x by 0.5 rather than 2.
        SetUniform(shader, "u_NormalMatrix", item.model.Inverse().Transpose());
        SetUniform(shader, "u_LightDirection", view.lightDirection);
        SetUniform(shader, "u_LightColor", lighting.color);
        SetUniform(shader, "u_AmbientColor", lighting.ambient);
        SetUniform(shader, "u_CameraRight", view.right);
        SetUniform(shader, "u_CameraUp", view.up);
        // Without a cut-off no alpha is below the threshold.
        SetUniform(shader, "u_AlphaCutoff", m.AlphaCutoff().value_or(std::numeric_limits<float>::lowest()));
        const MaterialPropertyBlock* block = item.renderer ? &item.renderer->PropertyBlock() : nullptr;
        // Only names the material has are visited, so a block's extra names have no effect.
        for (const auto& [name, color] : m.Colors().Colors()) {
            ColorF value = block ? block->GetColor(name).value_or(color) : color;
            // Fade applies after the block's override: alpha 0.8 at fade 0.5 is sent as 0.4. A
            // material without a "_BaseColor" entry gets no fade here.
            if (name == "_BaseColor") value.a *= item.fade;
            SetUniform(shader, name, value);
        }
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, m.MainTexture() ? m.MainTexture()->GlTexture() : white->GlTexture());
        ApplyRasterState(m, item.model, item.fade < 1.0f);
        if (item.mesh)
            meshes.Draw(item.mesh);
        else
            DrawParticles(*item.particles);
        return true;
    }

    // Sets blending, depth writes, culling and winding for every item in both directions, so
    // nothing carries over from the item drawn before. A faded opaque material takes the blended
    // branch.
    static void ApplyRasterState(const Material& m, const Matrix4x4& model, bool faded) {
        if (faded || m.GetBlendMode() == BlendMode::AlphaBlend) {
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
        glFrontFace(Determinant3x3(model) < 0.0f ? GL_CCW : GL_CW);
    }

    void DrawParticles(const ParticleSystem& particles) {
        auto& v = particleVertices;
        v.clear();
        // Corners bottom-left, top-left, top-right, then bottom-left, top-right, bottom-right.
        static constexpr float kCorners[6][2] = {{0, 0}, {0, 1}, {1, 1}, {0, 0}, {1, 1}, {1, 0}};
        for (const ParticleSystem::Particle& p : particles.Particles()) {
            const Rgba8 c = Rgba8::FromColor(p.color);
            // Six vertices per particle, all at its centre and differing only in corner: 1000
            // particles make 6000 vertices.
            for (const auto& corner : kCorners)
                v.push_back({p.position.x, p.position.y, p.position.z, corner[0], corner[1], c, p.size});
        }
        glBindVertexArray(particleVao);
        glBindBuffer(GL_ARRAY_BUFFER, streamVbo);
        // Giving the buffer new contents in full lets several systems and the overlay use it in
        // turn within one frame.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(v[0])), v.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(v.size()));
    }

    /// The drawers' rectangles over the screen, by sorting order; returns the draw calls.
    int DrawOverlay(Engine& engine, RenderTexture& screen) {
        // Stable, so drawers with the same order keep the scene order that Gather delivered.
        std::stable_sort(scene.overlays.begin(), scene.overlays.end(), [](const auto& a, const auto& b) {
            return a.first->OverlaySortingOrder() < b.first->OverlaySortingOrder();
        });
        // Must come before the drawers run: they read the size from the batch and add to what it
        // holds.
        overlay.Reset(screen.Width(), screen.Height());
        for (auto& [drawer, component] : scene.overlays)
            engine.Guarded("DrawOverlay", &component->GetGameObject(), [&, d = drawer] { d->DrawOverlay(overlay); });
        int calls = 0;
        // The drawers have already run by now, so they are called even when the shader has no
        // program and nothing can be shown.
        if (!overlay.Vertices().empty() && uiShader->Program()) {
            glBindFramebuffer(GL_FRAMEBUFFER, screen.GlFramebuffer());
            glViewport(0, 0, screen.Width(), screen.Height());
            glDisable(GL_DEPTH_TEST);
            glDisable(GL_CULL_FACE);
            EnableAlphaBlend();
            Shader& shader = *uiShader;
            glUseProgram(shader.Program());
            int size = shader.UniformLocation("u_ScreenSize");
            if (size >= 0) glUniform2f(size, static_cast<float>(screen.Width()), static_cast<float>(screen.Height()));
            glBindVertexArray(overlayVao);
            glBindBuffer(GL_ARRAY_BUFFER, streamVbo);
            const auto& v = overlay.Vertices();
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(v[0])), v.data(), GL_STREAM_DRAW);
            glActiveTexture(GL_TEXTURE0);
            // Runs are drawn in the order they were added, because with the depth test off a later
            // quad covers an earlier one.
            for (const OverlayBatch::Run& run : overlay.Runs()) {
                glBindTexture(GL_TEXTURE_2D, run.texture ? run.texture->GlTexture() : white->GlTexture());
                glDrawArrays(GL_TRIANGLES, static_cast<GLint>(run.firstVertex), static_cast<GLsizei>(run.vertexCount));
                ++calls;
            }
        }
        // Done even without an overlay: unbinding keeps later buffer or attribute calls from
        // changing the last vertex array, and depth writes are turned on again after blended
        // items.
        glBindVertexArray(0);
        glDepthMask(GL_TRUE);
        return calls;
    }

    /// Copies the screen target to the window, when there is one.
    static void Present(RenderTexture& screen) {
        if (GraphicsContext::HasWindow()) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, screen.GlFramebuffer());
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            // Source and destination have the same size, so pixels are copied one to one.
            glBlitFramebuffer(0, 0, screen.Width(), screen.Height(), 0, 0, screen.Width(), screen.Height(),
                              GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    MeshCache meshes;
    /// Re-filled every draw by the overlay and the particle systems.
    GLuint streamVbo = 0;
    GLuint overlayVao = 0;
    GLuint particleVao = 0;
    // Stands in for a missing texture.
    std::shared_ptr<Texture2D> white;
    std::shared_ptr<Shader> uiShader;
    // Handed out as a shared pointer, so a caller can keep an old target after a resize has
    // replaced it here.
    std::shared_ptr<RenderTexture> screenTarget;
    OverlayBatch overlay;
    std::vector<ParticleVertex> particleVertices;
    FrameScene scene;
    std::vector<DrawItem> items;
};

RenderSystem::RenderSystem(Engine& engine) : engine_(engine), registry_(std::make_unique<Registry>()) {
    // Made after the scene: what is already enabled never announces itself again.
    VisitInSceneOrder(engine, [&](const GameObject& o) {
        for (const auto& c : o.Components())
            if (c->IsActiveAndEnabled()) registry_->Add(*c);
    });
}

void RenderSystem::ComponentEnabled(Component& component) { registry_->Add(component); }

void RenderSystem::ComponentDisabled(Component& component) { registry_->Remove(component); }

// Defined here because Registry and Impl are complete types only in this file, and their
// unique_ptrs need that to delete them.
RenderSystem::~RenderSystem() = default;

std::shared_ptr<RenderTexture> RenderSystem::ScreenTarget() {
    if (!GraphicsContext::Exists()) throw std::runtime_error("RenderSystem::ScreenTarget: there is no GL context");
    // After a restored context the renderer's own objects (buffers, vertex arrays, mesh copies, the
    // screen target) are made again.
    if (!impl_ || implGeneration_ != GraphicsContext::Generation()) {
        impl_ = std::make_unique<Impl>();
        implGeneration_ = GraphicsContext::Generation();
    }
    auto& screen = impl_->screenTarget;
    // The target follows the Screen size: a change from 540 × 960 to 960 × 540 makes a new one at
    // the next call.
    if (!screen || screen->Width() != Screen::Width() || screen->Height() != Screen::Height())
        screen = std::make_shared<RenderTexture>(Screen::Width(), Screen::Height());
    return screen;
}

std::shared_ptr<Texture2D> RenderSystem::CaptureScreen() {
    std::shared_ptr<RenderTexture> screen = ScreenTarget();
    auto image = std::make_shared<Texture2D>(screen->Width(), screen->Height());
    // The active render texture is global state that the caller may be using, so it is put back
    // whether ReadPixels returns or throws.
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
    // Reset before the early return, so a frame without a context reports 0 draw calls.
    drawCalls_ = 0;
    if (!GraphicsContext::Exists()) return;
    std::shared_ptr<RenderTexture> screen = ScreenTarget();
    // Taken only after ScreenTarget, which may create or replace impl_; a reference from before
    // that call could dangle.
    Impl& gl = *impl_;
    // Order comes before Gather, which copies the lists as they stand and does no sorting of its
    // own.
    registry_->Order(engine_);
    registry_->Gather(engine_, gl.scene);
    SortCameras(gl.scene.cameras);
    // A light in the scene replaces the renderer's own settings as a whole, ambient included; the
    // two are not mixed.
    const LightingSettings lighting = gl.scene.light ? LightingOf(*gl.scene.light) : lighting_;
    for (Camera* camera : gl.scene.cameras) drawCalls_ += gl.DrawCamera(*camera, *screen, lighting);
    drawCalls_ += gl.DrawOverlay(engine_, *screen);
    gl.Present(*screen);
    gl.meshes.Sweep();
    // No pointer into the scene outlives the frame.
    gl.scene.Clear();
    // The items also share ownership of materials and meshes, so clearing them lets go of what the
    // scene no longer uses.
    gl.items.clear();
}

}  // namespace engine
