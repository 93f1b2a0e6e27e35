#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

/// A GLSL 330 core program from Assets/Shaders/NAME.vert and NAME.frag. The sources are read when
/// the shader is found; the GL program is built on first use by the renderer.
/// Inputs: location 0 position, 1 normal, 2 tangent, 3 uv0, 4 colour (normalised bytes), 5 particle
/// size (particle quads only).
/// Uniforms the renderer sets when present: u_Model, u_ViewProj, u_NormalMatrix, u_CameraRight,
/// u_CameraUp, u_LightDirection, u_LightColor, u_AmbientColor, u_ScreenSize, _BaseMap (unit 0) and
/// every colour property by its name ("_BaseColor").
class Shader {
public:
    /// The shader of that name ("Lit", "UnlitVertexColor", "UnlitColor", "Particles", "UI"), loaded
    /// once per process. Throws std::runtime_error naming the missing file.
    static std::shared_ptr<Shader> Find(std::string_view name);

    Shader(std::string name, std::string vertexSource, std::string fragmentSource);
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    const std::string& Name() const { return name_; }

    /// Renderer use, with the context current: the GL program, compiled and linked on first call.
    /// 0 when the source is bad: the compiler's log is logged as an error once and nothing using
    /// the shader draws.
    unsigned Program();
    /// Renderer use: the location of a uniform, -1 when the program has none of that name.
    int UniformLocation(std::string_view uniform);

private:
    std::string name_;
    std::string vertexSource_;
    std::string fragmentSource_;
    unsigned program_ = 0;
    bool failed_ = false;
    unsigned glGeneration_ = 0;
    struct StringHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, int, StringHash, std::equal_to<>> locations_;
};

}  // namespace engine
