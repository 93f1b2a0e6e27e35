/*
 * Checks how OccluderFader splits large meshes into pieces and fades whatever lies between the eye
 * and its targets. The fixture builds a level with a long strip, a small mesh and a rider part; a
 * test calls Attach once, then Update with an eye, a list of targets and a time step. Results are
 * read from the renderers' Fade values and from the fader's Faded list.
 */
#include "game/OccluderFader.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/Me.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Mesh.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace {

using engine::Vec3;

/// A strip 4 wide (x 1 to 5) at height 5 running 40 units along z in quads of 4, and a small box at its start.
class OccluderFaderTest : public ::testing::Test {
protected:
    OccluderFaderTest() {
        level_ = engine_.CreateGameObject("Level");
        auto strip = std::make_shared<engine::Mesh>();
        std::vector<Vec3> v;
        std::vector<std::uint32_t> t;
        // Eleven rows of two vertices from z = 0 to z = 40; row i has index 2i at x = 1 and 2i + 1
        // at x = 5.
        for (int i = 0; i <= 10; ++i) {
            v.push_back({1, 5, 4.0f * static_cast<float>(i)});
            v.push_back({5, 5, 4.0f * static_cast<float>(i)});
        }
        // Quad i joins rows i and i + 1 with two triangles. For i = 1 these are (2, 4, 3) and (3,
        // 4, 5); ten quads give 20 triangles, or 60 indices.
        for (std::uint32_t i = 0; i < 10; ++i)
            t.insert(t.end(), {2 * i, 2 * i + 2, 2 * i + 1, 2 * i + 1, 2 * i + 2, 2 * i + 3});
        strip->SetVertices(std::move(v));
        strip->SetTriangles(std::move(t));
        strip->RecalculateBounds();
        strip_ = Add("Strip", level_, strip);
        strip_->GetGameObject().AddComponent<engine::BoxCollider>();

        auto box = std::make_shared<engine::Mesh>();
        // A single flat triangle at the strip's height, 1 unit long in x and in z.
        box->SetVertices({{2.5f, 5, 1}, {3.5f, 5, 1}, {3, 5, 2}});
        box->SetTriangles({0, 2, 1});
        box->RecalculateBounds();
        small_ = Add("Small", level_, box);
        // The rider's own parts move with it and never count as in the way.
        engine::GameObject* rider = engine_.CreateGameObject("Rider", level_);
        rider->AddComponent<Me>();
        // The same mesh as "Small" in the same place, so a segment that crosses one crosses the
        // other, and being under the rider is what sets them apart.
        riderPart_ = Add("Board", rider, box);
    }
    engine::MeshRenderer* Add(const char* name, engine::GameObject* parent, std::shared_ptr<engine::Mesh> mesh) {
        engine::GameObject* object = engine_.CreateGameObject(name, parent);
        object->AddComponent<engine::MeshFilter>()->SetSharedMesh(std::move(mesh));
        auto* renderer = object->AddComponent<engine::MeshRenderer>();
        renderer->SetSharedMaterial(std::make_shared<engine::Material>());
        return renderer;
    }
    // The renderers below the strip, leaving out the strip's own, which the search also returns.
    std::vector<engine::MeshRenderer*> Pieces() const {
        std::vector<engine::MeshRenderer*> out;
        for (engine::MeshRenderer* r : strip_->GetComponentsInChildren<engine::MeshRenderer>())
            if (r != strip_) out.push_back(r);
        return out;
    }

    engine::Engine engine_;
    engine::GameObject* level_ = nullptr;
    engine::MeshRenderer* strip_ = nullptr;
    engine::MeshRenderer* small_ = nullptr;
    engine::MeshRenderer* riderPart_ = nullptr;
    OccluderFader fader_;
};

TEST_F(OccluderFaderTest, ALargeMeshIsDrawnAsPiecesOfAllItsTrianglesAndKeepsItsCollider) {
    fader_.Attach(*level_);
    EXPECT_FALSE(strip_->Enabled());
    EXPECT_NE(strip_->GetComponent<engine::BoxCollider>(), nullptr);
    std::size_t triangles = 0;
    for (engine::MeshRenderer* piece : Pieces()) {
        // Counts indices, three per triangle, as does the total it is compared with below.
        triangles += piece->GetComponent<engine::MeshFilter>()->SharedMesh()->Triangles().size();
        EXPECT_TRUE(piece->Enabled());
        EXPECT_EQ(piece->SharedMaterial(), strip_->SharedMaterial());
    }
    // 40 / 16 = 2.5, rounded up to 3.
    EXPECT_EQ(Pieces().size(), 3u) << "40 units in pieces of 16";
    EXPECT_EQ(triangles, strip_->GetComponent<engine::MeshFilter>()->SharedMesh()->Triangles().size());
    EXPECT_TRUE(small_->Enabled()) << "a small mesh is drawn as it is";
}

TEST_F(OccluderFaderTest, OnlyWhatASegmentCrossesFadesAndItReturnsOnceClear) {
    fader_.Attach(*level_);
    // Down through the strip at z = 12, then at z = 1.5 through both the strip and the small mesh.
    const Vec3 eye{3, 10, 12};
    const Vec3 target[] = {{3, 0, 12}};
    fader_.Update(eye, target, 0.02f);
    std::vector<engine::MeshRenderer*> faded = fader_.Faded();
    ASSERT_EQ(faded.size(), 1u);
    const engine::Bounds b = faded[0]->GetComponent<engine::MeshFilter>()->SharedMesh()->GetBounds();
    // The faded piece has to be the one whose z range contains the crossing point.
    EXPECT_LE(b.Min().z, 12.0f);
    EXPECT_GE(b.Max().z, 12.0f);
    // 0.02 s is enough to begin the fade; the one-second update below lets it run to its limit.
    EXPECT_LT(faded[0]->Fade(), 1.0f);

    fader_.Update(eye, target, 1.0f);
    EXPECT_FLOAT_EQ(faded[0]->Fade(), OccluderFader::kFadedAlpha) << "it stops at the faded opacity";

    // At z = 1.5 the small triangle spans x from 2.75 to 3.25, so a segment at x = 3 passes
    // through it.
    const Vec3 nearStart[] = {{3, 0, 1.5f}};
    fader_.Update({3, 10, 1.5f}, nearStart, 0.02f);
    EXPECT_LT(small_->Fade(), 1.0f);
    EXPECT_EQ(riderPart_->Fade(), 1.0f) << "the rider's own parts never fade";

    // With no targets there are no segments, so a full second brings everything back and empties
    // the list.
    fader_.Update(eye, {}, 1.0f);
    EXPECT_TRUE(fader_.Faded().empty());
}

}  // namespace
