/*
 * Loads a named pair of vertex and fragment sources and turns it into a GL program on first use.
 * Find caches Shader objects by name without building them, while Program compiles, links and
 * remembers either the result or the failure. UniformLocation goes through Program and caches what
 * it finds. Program and locations hold for one context generation and are made again from the kept
 * sources after it changes.
 */
#include "platform/render/Shader.h"

#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/render/GraphicsContext.h"
#include "platform/render/detail/Gl.h"
#include "platform/render/detail/GlslEs.h"

namespace engine {

namespace {

std::string ReadShaderFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("Shader::Find: cannot read " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

unsigned CompileStage(GLenum stage, const std::string& source, const std::string& shaderName) {
    GLuint id = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(id, 1, &text, nullptr);
    glCompileShader(id);
    GLint ok = GL_FALSE;
    glGetShaderiv(id, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        // Zero-filled, so it reads as an empty string if the driver writes nothing; a longer log
        // is cut to 2047 characters.
        char log[2048] = {};
        glGetShaderInfoLog(id, sizeof log, nullptr, log);
        glDeleteShader(id);
        throw std::runtime_error("Shader '" + shaderName + "': " + (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                                 " stage does not compile: " + log);
    }
    return id;
}

GLuint BuildProgram(const std::string& vertexSource, const std::string& fragmentSource, const std::string& name) {
    GLuint vs = CompileStage(GL_VERTEX_SHADER, vertexSource, name);
    GLuint fs = 0;
    try {
        fs = CompileStage(GL_FRAGMENT_SHADER, fragmentSource, name);
    } catch (...) {
        // The vertex stage already exists, so a fragment failure must free it before the exception
        // travels on.
        glDeleteShader(vs);
        throw;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // Attribute slots take effect at the next link, so they are bound before it. Programs built
    // here thus agree on them, for example a_Uv at 3, whatever order the source declares.
    glBindAttribLocation(program, 0, "a_Position");
    glBindAttribLocation(program, 1, "a_Normal");
    glBindAttribLocation(program, 2, "a_Tangent");
    glBindAttribLocation(program, 3, "a_Uv");
    glBindAttribLocation(program, 4, "a_Color");
    glBindAttribLocation(program, 5, "a_Size");
    glLinkProgram(program);
    // Attached stages are only marked for deletion here; GL frees them along with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        glDeleteProgram(program);
        throw std::runtime_error("Shader '" + name + "' does not link: " + log);
    }
    return program;
}

}  // namespace

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
    static std::mutex mutex;
    static std::unordered_map<std::string, std::shared_ptr<Shader>> cache;
    // Held through the file reads, so threads asking for the same name share one Shader. A failed
    // read throws before the emplace, and the next call tries again.
    std::lock_guard lock(mutex);
    auto it = cache.find(std::string(name));
    if (it != cache.end()) return it->second;
    const std::filesystem::path folder = Application::ProjectRoot() / "Assets" / "Shaders";
    const std::string file(name);
    std::string vertex = ReadShaderFile(folder / (file + ".vert"));
    std::string fragment = ReadShaderFile(folder / (file + ".frag"));
#ifdef __EMSCRIPTEN__
    vertex = detail::ToGlslEs(vertex);
    fragment = detail::ToGlslEs(fragment);
#endif
    auto shader = std::make_shared<Shader>(file, std::move(vertex), std::move(fragment));
    cache.emplace(file, shader);
    return shader;
}

Shader::Shader(std::string name, std::string vertexSource, std::string fragmentSource)
    : name_(std::move(name)),
      vertexSource_(std::move(vertexSource)),
      fragmentSource_(std::move(fragmentSource)) {}

Shader::~Shader() {
    if (program_ && GraphicsContext::Exists() && glGeneration_ == GraphicsContext::Generation())
        glDeleteProgram(program_);
}

// A failed build returns 0 and sets failed_, so the error is logged once per generation rather
// than on each call.
unsigned Shader::Program() {
    if (glGeneration_ != GraphicsContext::Generation()) {
        program_ = 0;
        failed_ = false;
        locations_.clear();
        glGeneration_ = GraphicsContext::Generation();
    }
    if (program_ || failed_) return program_;
    try {
        program_ = BuildProgram(vertexSource_, fragmentSource_, name_);
    } catch (const std::runtime_error& e) {
        failed_ = true;
        Log::Error(e.what());
        return 0;
    }
    // glUniform1i writes to the program in use, so this one must be current first. Later calls
    // return early and leave the current program alone.
    glUseProgram(program_);
    GLint baseMap = glGetUniformLocation(program_, "_BaseMap");
    if (baseMap >= 0) glUniform1i(baseMap, 0);
    return program_;
}

int Shader::UniformLocation(std::string_view uniform) {
    if (glGeneration_ != GraphicsContext::Generation()) Program();  // the cached locations were the old program's
    auto it = locations_.find(uniform);
    if (it != locations_.end()) return it->second;
    std::string key(uniform);
    const unsigned program = Program();
    int location = program ? glGetUniformLocation(program, key.c_str()) : -1;
    // Misses are cached too: an unknown name or a failed build stores -1, which glUniform calls
    // ignore.
    locations_.emplace(std::move(key), location);
    return location;
}

}  // namespace engine
