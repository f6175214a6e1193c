// The GL function table, filled from SDL_GL_GetProcAddress.
#include "platform/window/GlApi.h"

#include <SDL.h>

#include "platform/base/Format.h"

namespace qb::gl {

// Defines one null pointer for each function in the table, then fills them from the current GL
// context and records whether that worked, which is what Loaded reports.
#define QB_GL_DEFINE(name, type) PFNGL##type##PROC name = nullptr;
QB_GL_FUNCTIONS(QB_GL_DEFINE)
#undef QB_GL_DEFINE

namespace {
bool gLoaded = false;
}

Result<void> Load() {
    const char* missing = nullptr;
// Only the first missing name is kept; the remaining entries are still looked up.
#define QB_GL_LOAD(name, type)                                                     \
    name = reinterpret_cast<PFNGL##type##PROC>(SDL_GL_GetProcAddress("gl" #name)); \
    if (!name && !missing) missing = "gl" #name;
    QB_GL_FUNCTIONS(QB_GL_LOAD)
#undef QB_GL_LOAD
    if (missing) {
        gLoaded = false;
        return Error{Format("OpenGL function {0} is missing", missing)};
    }
    gLoaded = true;
    return {};
}

bool Loaded() { return gLoaded; }

}  // namespace qb::gl
