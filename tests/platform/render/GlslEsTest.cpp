/*
 * Checks the conversion of desktop GLSL to GLSL ES, first as plain text and then by building the
 * shipped shaders from the converted source. The text cases need no graphics context; the build
 * test uses RenderFixture for one.
 */
#include "platform/render/detail/GlslEs.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/Application.h"
#include "platform/core/LogCapture.h"
#include "platform/render/Shader.h"
#include "tests/platform/render/RenderFixture.h"

namespace engine::test {
namespace {

// Only a desktop version line at the very start is replaced, together with its line ending,
// whether \n, \r\n or none. Later line endings stay as they were, and a version line further down
// is left alone.
TEST(GlslEsTest, RewritesOnlyTheDesktopVersionLine) {
    const std::string es = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
    const struct {
        std::string source;
        std::string expected;
    } cases[] = {
        {"#version 330 core\nvoid main() {}\n", es + "void main() {}\n"},
        {"#version 330 core\r\nvoid main() {}\r\n", es + "void main() {}\r\n"},
        {"#version 330 core", es},
        {"#version 300 es\nvoid main() {}\n", "#version 300 es\nvoid main() {}\n"},
        {"// no version\n#version 330 core\n", "// no version\n#version 330 core\n"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(detail::ToGlslEs(c.source), c.expected) << c.source;
}

// Gives an empty string when the file cannot be opened, which the caller has to check.
std::string ReadShader(const std::string& file) {
    std::ifstream in(Application::ProjectRoot() / "Assets" / "Shaders" / file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

using GlslEsRenderTest = RenderFixture;

// Mesa's core contexts take GLSL ES 3.00, so the browser's form of every shipped shader is compiled
// and linked here, where an ES-only fault (an implicit int-to-float conversion, say) shows.
TEST_F(GlslEsRenderTest, EveryShippedShaderBuildsAsGlslEs) {
    // Set up before the first shader is built, so that anything logged during a build is reported
    // as a failure at the end, even if the program links.
    LogCapture log;
    for (const char* name : {"Lit", "UnlitVertexColor", "UnlitColor", "Particles", "UI"}) {
        const std::string vertex = ReadShader(std::string(name) + ".vert");
        const std::string fragment = ReadShader(std::string(name) + ".frag");
        ASSERT_FALSE(vertex.empty()) << name;
        Shader shader(name, detail::ToGlslEs(vertex), detail::ToGlslEs(fragment));
        EXPECT_NE(shader.Program(), 0u) << name;
    }
    for (const auto& line : log.Lines()) ADD_FAILURE() << line.message;
}

}  // namespace
}  // namespace engine::test
