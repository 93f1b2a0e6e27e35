/*
 * Checks that UI components can be set up from JSON: Configure takes an object whose "type" names
 * the component and whose other keys are its fields. Good values are read back from the
 * components, and bad ones must raise a FieldError, in the texture cases with an exact message
 * that names the field.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/render/Texture2D.h"
#include "platform/ui/RegisterUiTypes.h"
#include "tests/platform/ui/SceneFieldContext.h"
#include "tests/platform/ui/UiFixture.h"

namespace engine::test {
namespace {

class DescribeTest : public UiFixture {
protected:
    // JSON names the component types by string, so they are registered before a test body runs.
    DescribeTest() { RegisterUiTypes(); }
    SceneFieldContext context_;
};

TEST_F(DescribeTest, AssetFieldsSetUpACanvasAndItsImage) {
    GameObject* canvas = AddCanvas("Canvas", 0);
    Image* image = AddImage("Banner", canvas, {0.5f, 0.5f}, {0.5f, 0.5f});
    GameObject& banner = image->GetGameObject();
    context_.Configure(*canvas, {{"type", "Canvas"}, {"sortingOrder", 12}});
    context_.Configure(banner, {{"type", "RectTransform"},
                                {"anchorMin", {0, 0}},
                                {"anchorMax", {1, 0.1}},
                                {"sizeDelta", {0, 10}},
                                {"anchoredPosition", {5, 0}},
                                {"pivot", {0.5, 0}}});
    context_.Configure(banner, {{"type", "Image"}, {"color", {1, 0, 0, 0.5}}, {"raycastTarget", false}});
    context_.Finish();

    EXPECT_EQ(canvas->GetComponent<Canvas>()->SortingOrder(), 12);
    // On the 1080 x 1920 screen the anchors span 1080 x 192, and the size delta makes that 1080 x
    // 202. The pivot at the bottom centre keeps the lower edge at 0, and the anchored position
    // moves the rectangle 5 to the right.
    const Rect rect = image->ScreenRect();
    EXPECT_NEAR(rect.x, 5, 1e-3f);
    EXPECT_NEAR(rect.y, 0, 1e-3f);
    EXPECT_NEAR(rect.width, 1080, 1e-3f);
    EXPECT_NEAR(rect.height, 202, 1e-3f);
    EXPECT_EQ(image->Color(), (ColorF{1, 0, 0, 0.5f}));
    EXPECT_FALSE(image->RaycastTarget());

    // Unknown keys are errors and are not skipped, so a misspelt field cannot pass unnoticed.
    EXPECT_THROW(context_.Configure(banner, {{"type", "Image"}, {"colour", {1, 1, 1}}}), FieldError);
    EXPECT_THROW(context_.Configure(*canvas, {{"type", "GraphicRaycaster"}, {"sortingOrder", 1}}), FieldError);
}

TEST_F(DescribeTest, TheTextureFieldNamesAResourcePathAndBadValuesNameTheField) {
    GameObject* canvas = AddCanvas("Canvas", 0);
    Image* image = AddImage("Picture", canvas, {0, 0}, {1, 1});
    GameObject& picture = image->GetGameObject();
    const nlohmann::json texture = {{"texture", "UI/Flag"}};

    // A context that reads no files says so.
    try {
        // Has to run while the context holds no textures. Once one is registered below, an unknown
        // path gives the "no texture" message instead.
        context_.Configure(picture, {{"type", "Image"}, {"texture", texture}});
        ADD_FAILURE() << "no error";
    } catch (const FieldError& e) {
        EXPECT_STREQ(e.what(), "field 'texture': textures are not available here");
    }

    auto flag = std::make_shared<Texture2D>(4, 2);
    context_.textures["UI/Flag"] = flag;
    context_.Configure(picture, {{"type", "Image"}, {"texture", texture}, {"preserveAspect", true}});
    EXPECT_EQ(image->Texture(), flag);
    EXPECT_TRUE(image->PreserveAspect());
    // An explicit null clears the texture set just before.
    context_.Configure(picture, {{"type", "Image"}, {"texture", nullptr}});
    EXPECT_EQ(image->Texture(), nullptr);

    struct Case {
        nlohmann::json value;
        const char* message;
    };
    const Case cases[] = {
        {"UI/Flag", "field 'texture': expected a reference {\"texture\": ...}, got string \"UI/Flag\""},
        {{{"texture", 5}}, "field 'texture': expected a texture path string, got number 5"},
        {{{"texture", "UI/Missing"}}, "field 'texture': no texture 'UI/Missing'"},
    };
    // The cases fail at successive stages: the value is no reference object, its path is no
    // string, or the path names no known texture.
    for (const Case& c : cases) {
        try {
            context_.Configure(picture, {{"type", "Image"}, {"texture", c.value}});
            ADD_FAILURE() << "no error for " << c.value;
        } catch (const FieldError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

}  // namespace
}  // namespace engine::test
