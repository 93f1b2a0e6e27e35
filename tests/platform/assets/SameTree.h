/*
 * Walks two object trees depth first in step, inside a gtest test, and reports each mismatch with
 * the path that leads to it. A failed EXPECT lets the walk go on, so one run can list many
 * differences. A failed ASSERT ends only the current call, and the caller continues with the next
 * sibling. Children are paired by index, so their order counts.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "tests/platform/assets/TestComponents.h"

namespace assets_test {

/// Names, placement, Probes, Lights, meshes and materials agree, object by object; path names the
/// object in failures.
inline void ExpectSameTree(engine::GameObject& a, engine::GameObject& b, const std::string& path) {
    EXPECT_EQ(a.Name(), b.Name()) << path;
    EXPECT_EQ(a.GetTransform().LocalPosition(), b.GetTransform().LocalPosition()) << path;
    EXPECT_EQ(engine::Quat::Angle(a.GetTransform().LocalRotation(), b.GetTransform().LocalRotation()), 0.0f) << path;
    EXPECT_EQ(a.GetTransform().LocalScale(), b.GetTransform().LocalScale()) << path;
    // Probe and Light are compared by presence only; their field values may differ.
    EXPECT_EQ(a.GetComponent<assets_test::Probe>() != nullptr, b.GetComponent<assets_test::Probe>() != nullptr) << path;
    EXPECT_EQ(a.GetComponent<engine::Light>() != nullptr, b.GetComponent<engine::Light>() != nullptr) << path;
    auto* filterA = a.GetComponent<engine::MeshFilter>();
    auto* filterB = b.GetComponent<engine::MeshFilter>();
    // Fatal, because the block below dereferences both filters after testing only filterA.
    ASSERT_EQ(filterA != nullptr, filterB != nullptr) << path;
    if (filterA) {
        EXPECT_EQ(filterA->SharedMesh()->Vertices(), filterB->SharedMesh()->Vertices()) << path;
        EXPECT_EQ(filterA->SharedMesh()->Triangles(), filterB->SharedMesh()->Triangles()) << path;
        EXPECT_EQ(filterA->SharedMesh()->Uv(), filterB->SharedMesh()->Uv()) << path;
        // An object with a MeshFilter must also have a MeshRenderer with a material, since both
        // are dereferenced here.
        const engine::Material& materialA = *a.GetComponent<engine::MeshRenderer>()->SharedMaterial();
        const engine::Material& materialB = *b.GetComponent<engine::MeshRenderer>()->SharedMaterial();
        EXPECT_EQ(materialA.Name(), materialB.Name()) << path;
        EXPECT_EQ(materialA.Color(), materialB.Color()) << path;
        EXPECT_EQ(materialA.MainTexture() != nullptr, materialB.MainTexture() != nullptr) << path;
    }
    // Equal counts make every index used below valid for b as well.
    ASSERT_EQ(a.ChildCount(), b.ChildCount()) << path;
    for (std::size_t i = 0; i < a.ChildCount(); ++i)
        ExpectSameTree(a.Child(i), b.Child(i), path + "/" + a.Child(i).Name());
}

}  // namespace assets_test
