#include <gtest/gtest.h>

#include "platform/render/GraphicsContext.h"
#include "platform/render/Shader.h"
#include "tests/platform/render/RenderFixture.h"

namespace engine::test {
namespace {

using ContextRestoredTest = RenderFixture;

// A restored context has none of the old objects: here they are deleted by hand, as the loss would
// have, and the next frame must make every one again (a stale handle draws nothing or raises a GL
// error, which the fixture fails on).
TEST_F(ContextRestoredTest, EveryObjectIsMadeAgainAndTheFrameDrawsAsBefore) {
    AddTopCamera(5.0f, ColorF::Black());
    AddMeshObject("Quad", QuadXz(0, 0, 4, 4), Unlit({1, 0, 0, 1}));
    auto texture = std::make_shared<Texture2D>(2, 2);
    auto target = std::make_shared<RenderTexture>(8, 8);
    std::shared_ptr<Shader> shader = Shader::Find("UnlitColor");
    driver_.Step();
    const Rgba8 before = Screen()->GetPixel(kWidth / 2, kHeight / 2);
    ASSERT_EQ(before, Rgba8(255, 0, 0, 255));
    const GLuint oldTexture = texture->GlTexture();
    const GLuint oldFramebuffer = target->GlFramebuffer();
    const GLuint oldProgram = shader->Program();
    const GLint oldLocation = shader->UniformLocation("_BaseColor");

    glDeleteTextures(1, &oldTexture);
    glDeleteFramebuffers(1, &oldFramebuffer);
    glUseProgram(0);  // a program in use would only be marked for deletion
    glDeleteProgram(oldProgram);
    GraphicsContext::ContextRestored();
    driver_.Step();

    EXPECT_EQ(Screen()->GetPixel(kWidth / 2, kHeight / 2), before);
    EXPECT_NE(texture->GlTexture(), oldTexture);
    EXPECT_TRUE(glIsTexture(texture->GlTexture()));
    EXPECT_TRUE(glIsFramebuffer(target->GlFramebuffer()));
    EXPECT_TRUE(glIsProgram(shader->Program()));
    EXPECT_GE(shader->UniformLocation("_BaseColor"), 0);
    EXPECT_GE(oldLocation, 0);
}

}  // namespace
}  // namespace engine::test
