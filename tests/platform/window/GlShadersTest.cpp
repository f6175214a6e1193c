// The shader sources compile and link in both dialects they are written for: OpenGL 3.3 core and ES 3.0.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/log/Log.h"
#include "platform/window/GlApi.h"
#include "platform/window/GlProgram.h"
#include "platform/window/GlShaders.h"
#include "platform/window/Window.h"
#include "support/window/TestDisplay.h"

namespace qb {
namespace {

// Checks the shader sources first as composed text, then by building every pair from
// GlShaders::All() in a live context for each dialect. The text check needs no display; the two
// build tests skip when TestDisplay cannot offer one. The desktop test takes its context from
// Window::Create, while the ES test makes its own SDL window and context and loads the GL
// functions before it builds anything. Build results are checked with EXPECT, so one failing
// program does not hide the others.
TEST(GlShadersTest, ComposePutsTheDialectsVersionAndPrecisionsFirst) {
    std::string desktop = GlShaders::Compose("void main() {}\n", GlslDialect::Desktop330);
    std::string es = GlShaders::Compose("void main() {}\n", GlslDialect::Es300);
    EXPECT_EQ(desktop.rfind("#version 330 core\n", 0), 0u);
    EXPECT_EQ(es.rfind("#version 300 es\n", 0), 0u);
    EXPECT_NE(es.find("precision highp sampler2DShadow;"), std::string::npos);
    EXPECT_EQ(desktop.find("precision"), std::string::npos) << "GLSL 3.30 refuses sampler precisions";
    // The body is 15 characters long, newline included, so this compares the exact tail: the
    // source ends with the body unchanged.
    EXPECT_EQ(es.substr(es.size() - 15), "void main() {}\n");
}

TEST(GlShadersTest, EveryProgramBuildsOnOpenGl33Core) {
    CaptureLogSink log;  // the window's opening line
    Log::AddSink(&log);
    if (!test::TestDisplay::Ensure()) GTEST_SKIP() << "no display for GL tests: " << test::TestDisplay::SkipReason();
    auto window = Window::Create(WindowDef{.width = 16, .height = 16, .hidden = true});
    ASSERT_TRUE(window) << window.ErrorMessage();
    for (const GlShaderPair& pair : GlShaders::All()) {
        Result<GlProgram> program = GlProgram::Build(pair, GlslDialect::Desktop330);
        EXPECT_TRUE(program) << program.ErrorMessage();
    }
    window.Value().reset();
    Log::RemoveSink(&log);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "OpenGL"));
}

// A phone build compiles the same bodies as GLSL ES 3.00: Mesa's ES compiler is the strict check here.
TEST(GlShadersTest, EveryProgramBuildsOnOpenGlEs30) {
    if (!test::TestDisplay::Ensure()) GTEST_SKIP() << "no display for GL tests: " << test::TestDisplay::SkipReason();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // SDL keeps GL attributes globally, so values left by an earlier window are cleared first.
    // They must be set before SDL_CreateWindow, which already uses them.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_Window* window = SDL_CreateWindow("es", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    // A failed window also leaves the context null, so one check covers both failures.
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        // Copied before the cleanup, because later SDL calls may replace the error text.
        std::string why = SDL_GetError();
        if (window) SDL_DestroyWindow(window);
        SDL_GL_ResetAttributes();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        GTEST_SKIP() << "no OpenGL ES 3.0 context on this display: " << why;
    }
    Result<void> loaded = gl::Load();
    ASSERT_TRUE(loaded) << loaded.ErrorMessage();
    // The prefix stops at the major version, since a driver may answer a request for 3.0 with a
    // compatible later 3.x.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(gl::GetString(GL_VERSION))).rfind("OpenGL ES 3", 0), 0u);
    for (const GlShaderPair& pair : GlShaders::All()) {
        Result<GlProgram> program = GlProgram::Build(pair, GlslDialect::Es300);
        EXPECT_TRUE(program) << program.ErrorMessage();
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_GL_ResetAttributes();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace qb
