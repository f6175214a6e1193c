// Shader compiling and linking with the driver's logs.
#include "platform/window/GlProgram.h"

#include <algorithm>
#include <utility>

#include "platform/base/Format.h"
#include "platform/window/GlApi.h"

namespace qb {
namespace {

// Turns a pair of shader sources into one linked GL program and owns its name. Build compiles the
// vertex stage, then the fragment stage, and links them; a failing step deletes what was made
// before it and returns the driver's log in the error. The finished program moves to the caller,
// and uniform locations are asked of GL once per name and kept with it.
std::string ShaderLog(GLuint shader) {
    GLint length = 0;
    gl::GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string text(static_cast<std::size_t>(std::max(length, 1)), '\0');
    // The reported length counts the closing null, which the loop below strips along with trailing
    // newlines.
    gl::GetShaderInfoLog(shader, length, nullptr, text.data());
    while (!text.empty() && (text.back() == '\0' || text.back() == '\n')) text.pop_back();
    return text;
}

std::string ProgramLog(GLuint program) {
    GLint length = 0;
    gl::GetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string text(static_cast<std::size_t>(std::max(length, 1)), '\0');
    gl::GetProgramInfoLog(program, length, nullptr, text.data());
    while (!text.empty() && (text.back() == '\0' || text.back() == '\n')) text.pop_back();
    return text;
}

Result<GLuint> Compile(GLenum stage, const std::string& source, const char* name) {
    GLuint shader = gl::CreateShader(stage);
    const char* text = source.c_str();
    gl::ShaderSource(shader, 1, &text, nullptr);
    gl::CompileShader(shader);
    GLint ok = 0;
    gl::GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        std::string log = ShaderLog(shader);
        gl::DeleteShader(shader);
        return Error{Format("Shader '{0}' ({1}) did not compile: {2}", name,
                            stage == GL_VERTEX_SHADER ? "vertex" : "fragment", log)};
    }
    return shader;
}

}  // namespace

// A default or moved-from object holds 0 and frees nothing.
GlProgram::~GlProgram() {
    if (program_ && gl::Loaded()) gl::DeleteProgram(program_);
}

GlProgram::GlProgram(GlProgram&& other) noexcept
    : program_(std::exchange(other.program_, 0)), uniforms_(std::move(other.uniforms_)) {}

GlProgram& GlProgram::operator=(GlProgram&& other) noexcept {
    if (this != &other) {
        // The program held so far must go before its name is overwritten; the 0 left in `other`
        // keeps its destructor from deleting the one taken over.
        if (program_ && gl::Loaded()) gl::DeleteProgram(program_);
        program_ = std::exchange(other.program_, 0);
        uniforms_ = std::move(other.uniforms_);
    }
    return *this;
}

Result<GlProgram> GlProgram::Build(const GlShaderPair& pair, GlslDialect dialect) {
    Result<GLuint> vs = Compile(GL_VERTEX_SHADER, GlShaders::Compose(pair.vertex, dialect), pair.name);
    if (!vs) return Error{vs.ErrorMessage()};
    Result<GLuint> fs = Compile(GL_FRAGMENT_SHADER, GlShaders::Compose(pair.fragment, dialect), pair.name);
    if (!fs) {
        gl::DeleteShader(vs.Value());
        return Error{fs.ErrorMessage()};
    }
    GLuint program = gl::CreateProgram();
    gl::AttachShader(program, vs.Value());
    gl::AttachShader(program, fs.Value());
    gl::LinkProgram(program);
    // Deleting here only marks the shaders, since they are still attached; GL frees them together
    // with the program.
    gl::DeleteShader(vs.Value());
    gl::DeleteShader(fs.Value());
    GLint ok = 0;
    gl::GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        std::string log = ProgramLog(program);
        gl::DeleteProgram(program);
        return Error{Format("Shader '{0}' did not link: {1}", pair.name, log)};
    }
    GlProgram result;
    result.program_ = program;
    return result;
}

void GlProgram::Use() const { gl::UseProgram(program_); }

int GlProgram::Uniform(std::string_view name) {
    // A result of −1 is cached too, so a name the program lacks costs one query, not one per call.
    auto it = uniforms_.find(std::string(name));
    if (it != uniforms_.end()) return it->second;
    std::string key(name);
    int location = gl::GetUniformLocation(program_, key.c_str());
    uniforms_.emplace(std::move(key), location);
    return location;
}

}  // namespace qb
