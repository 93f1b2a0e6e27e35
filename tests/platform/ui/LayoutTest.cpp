/*
 * Places rects on the 1080 x 1920 screen by anchors, size delta, anchored position and pivot, and
 * compares the screen rect each one resolves to. The parent rect comes from the nearest rect
 * above, from the canvas or from the screen, so the tests also nest objects and resize the screen.
 * The last test follows images from the scene tree through a canvas into the vertices of an
 * OverlayBatch.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/render/OverlayBatch.h"
#include "tests/platform/ui/UiFixture.h"

namespace engine::test {
namespace {

void ExpectRect(const Rect& got, const Rect& want) {
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
    EXPECT_NEAR(got.width, want.width, 1e-3f);
    EXPECT_NEAR(got.height, want.height, 1e-3f);
}

class LayoutTest : public UiFixture {
protected:
    // A null parent gives a rect with no canvas above it. The pivot is set last, and the expected
    // rects hold for the final combination of values.
    RectTransform* AddRect(GameObject* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 sizeDelta, Vec2 anchoredPosition,
                           Vec2 pivot) {
        GameObject* go = engine_.CreateGameObject("Rect", parent);
        auto* rect = go->AddComponent<RectTransform>();
        rect->SetAnchorMin(anchorMin);
        rect->SetAnchorMax(anchorMax);
        rect->SetSizeDelta(sizeDelta);
        rect->SetAnchoredPosition(anchoredPosition);
        rect->SetPivot(pivot);
        return rect;
    }
};

TEST_F(LayoutTest, AnchorsSizeDeltaPositionAndPivotPlaceTheRectOnThe1080x1920Screen) {
    struct Case {
        const char* name;
        Vec2 anchorMin, anchorMax, sizeDelta, anchoredPosition, pivot;
        Rect want;
    };
    // In "fixed size, centre" the anchor point is (540, 960); adding (10, -20) puts the pivot at
    // (550, 940), and half of 100 x 50 less gives the corner (500, 915). With pivot (1, 1) the
    // whole size is subtracted: (1070, 1910) becomes (870, 1810). Between spread anchors the size
    // delta adds to the span: 1080 - 80 = 1000.
    const std::vector<Case> cases{
        {"stretched inset", {0.1f, 0.1f}, {0.9f, 0.9f}, {0, 0}, {0, 0}, {0.5f, 0.5f}, {108, 192, 864, 1536}},
        {"bottom strip", {0, 0}, {1, 0.1f}, {0, 0}, {0, 0}, {0.5f, 0}, {0, 0, 1080, 192}},
        {"fixed size, centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {10, -20}, {0.5f, 0.5f}, {500, 915, 100, 50}},
        {"top-right corner pivot", {1, 1}, {1, 1}, {200, 100}, {-10, -10}, {1, 1}, {870, 1810, 200, 100}},
        {"stretched and grown", {0, 0}, {1, 1}, {-80, 20}, {0, 0}, {0, 0}, {0, 0, 1000, 1940}},
    };
    GameObject* canvas = AddCanvas("Canvas", 0);
    for (const Case& c : cases) {
        // ExpectRect reports failures at its own lines, so the trace is what tells which case
        // failed.
        SCOPED_TRACE(c.name);
        ExpectRect(AddRect(canvas, c.anchorMin, c.anchorMax, c.sizeDelta, c.anchoredPosition, c.pivot)->ScreenRect(),
                   c.want);
    }
}

TEST_F(LayoutTest, RectsNestInTheNearestRectAndPlainObjectsFillTheirParent) {
    GameObject* canvas = AddCanvas("Canvas", 0);
    // The canvas's own RectTransform does not move it: a canvas is the whole screen.
    canvas->AddComponent<RectTransform>()->SetSizeDelta({10, 10});
    ExpectRect(canvas->GetComponent<RectTransform>()->ScreenRect(), {0, 0, 1080, 1920});

    RectTransform* panel = AddRect(canvas, {0.5f, 0}, {1, 0.5f}, {0, 0}, {0, 0}, {0.5f, 0.5f});  // (540, 0) 540 x 960
    GameObject* plain = engine_.CreateGameObject("Plain", &panel->GetGameObject());
    ExpectRect(RectTransform::ScreenRectOf(*plain), {540, 0, 540, 960});
    // The parent has no RectTransform, so the anchors apply to the panel's rect: x stays 540, y is
    // half of 960, and the size is 270 x 480.
    RectTransform* inner = AddRect(plain, {0, 0.5f}, {0.5f, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f});
    ExpectRect(inner->ScreenRect(), {540, 480, 270, 480});

    // Without a canvas above, the screen is the parent rect; the screen size is read each time.
    RectTransform* loose = AddRect(nullptr, {0, 0}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0.5f, 0.5f});
    // Resized after the rect was made, so a size remembered at creation would fail here. The
    // fixture's destructor restores the default.
    Screen::SetSize(1920, 1080);
    ExpectRect(loose->ScreenRect(), {0, 0, 960, 540});
}

TEST_F(LayoutTest, SettingOneOffsetKeepsTheOtherCorner) {
    GameObject* canvas = AddCanvas("Canvas", 0);
    // The pivot is off centre and differs per axis, so an offset setter that assumed a centred
    // pivot would shift the rect.
    RectTransform* rect = AddRect(canvas, {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0.25f, 0.75f});
    rect->SetOffsetMin({10, 20});
    rect->SetOffsetMax({-30, -40});
    // The right edge is 1080 - 30 = 1050 and the top 1920 - 40 = 1880; less the lower-left corner
    // (10, 20) that leaves 1040 x 1860.
    ExpectRect(rect->ScreenRect(), {10, 20, 1040, 1860});
    EXPECT_EQ(rect->OffsetMin(), (Vec2{10, 20}));
    EXPECT_EQ(rect->OffsetMax(), (Vec2{-30, -40}));
    rect->SetOffsetMin({0, 0});
    ExpectRect(rect->ScreenRect(), {0, 0, 1050, 1880});
}

TEST_F(LayoutTest, ACanvasDrawsItsEnabledImagesInSceneOrder) {
    GameObject* canvas = AddCanvas("Canvas", 7);
    Image* back = AddImage("Back", canvas, {0, 0}, {1, 1});
    Image* off = AddImage("Off", canvas, {0, 0}, {0.5f, 0.5f});
    off->SetEnabled(false);
    GameObject* nested = AddCanvas("Nested", 9, canvas);  // draws its own images
    AddImage("NestedImage", nested, {0, 0}, {1, 1});
    Image* front = AddImage("Front", canvas, {0.5f, 0}, {1, 0.5f});
    front->SetColor({1, 0, 0, 0.5f});
    // Coloured after Front, yet Back is still expected first: the draw order comes from the scene
    // tree, not from the order of changes.
    back->SetColor({0, 0, 1, 1});

    EXPECT_EQ(canvas->GetComponent<Canvas>()->OverlaySortingOrder(), 7);
    OverlayBatch batch;
    batch.Reset(1080, 1920);
    canvas->GetComponent<Canvas>()->DrawOverlay(batch);
    const auto& v = batch.Vertices();
    // Off is disabled and NestedImage belongs to the nested canvas, which leaves Back and Front at
    // six vertices each. It is an ASSERT because the lines below index up to v[8].
    ASSERT_EQ(v.size(), 12u);  // two quads
    // Each quad starts at its lower-left corner and has its upper-right third.
    EXPECT_EQ((Vec2{v[0].x, v[0].y}), (Vec2{0, 0}));
    EXPECT_EQ((Vec2{v[2].x, v[2].y}), (Vec2{1080, 1920}));
    EXPECT_EQ(v[0].color, Rgba8::FromColor({0, 0, 1, 1}));
    EXPECT_EQ((Vec2{v[6].x, v[6].y}), (Vec2{540, 0}));
    EXPECT_EQ((Vec2{v[8].x, v[8].y}), (Vec2{1080, 960}));
    EXPECT_EQ(v[6].color, Rgba8::FromColor({1, 0, 0, 0.5f}));

    canvas->SetActive(false);
    EXPECT_TRUE(canvas->GetComponent<Canvas>()->Images().empty());
}

}  // namespace
}  // namespace engine::test
