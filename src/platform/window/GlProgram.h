// GlProgram: one linked GL shader program and its uniform locations, looked up once by name.
//
//   Result<GlProgram> p = GlProgram::Build(GlShaders::Lit(), GlslDialect::Desktop330);
//   p.Value().Use(); gl::Uniform1f(p.Value().Uniform("uTime"), t);
//
// Needs a current context with the GL functions loaded. Moves, never copies; frees the program when it goes.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/base/Result.h"
#include "platform/window/GlShaders.h"

namespace qb {

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(GlProgram&& other) noexcept;
    GlProgram& operator=(GlProgram&& other) noexcept;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Compiles both stages of `pair` in `dialect` and links them; the failure names the shader and carries
    // the driver's log.
    static Result<GlProgram> Build(const GlShaderPair& pair, GlslDialect dialect);

    void Use() const;
    // The location of a uniform (−1 when the program has none of that name: GL ignores such writes).
    int Uniform(std::string_view name);
    unsigned Name() const { return program_; }

private:
    unsigned program_ = 0;
    std::unordered_map<std::string, int> uniforms_;
};

}  // namespace qb
