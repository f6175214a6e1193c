// GlApi: the OpenGL functions the window module calls, loaded through SDL_GL_GetProcAddress.
//
//   if (Result<void> ok = gl::Load(); !ok) ...   once, with a GL context current; fails naming what is missing
//   gl::Clear(GL_COLOR_BUFFER_BIT);
//
// Only the functions listed in GlApi.cpp's table exist here; add a line there to use another one. Types and
// constants come from <GL/glcorearb.h> (no prototypes), so nothing links against libGL directly.
#pragma once

#include <GL/glcorearb.h>

#include "platform/base/Result.h"

namespace qb::gl {

// X(name, PFN type suffix): Clear → PFNGLCLEARPROC, loaded from "glClear".
// The table below is laid out by hand.
// clang-format off
#define QB_GL_FUNCTIONS(X)                                                                                      \
    X(ActiveTexture, ACTIVETEXTURE) X(AttachShader, ATTACHSHADER) X(BindBuffer, BINDBUFFER)                     \
    X(BindFramebuffer, BINDFRAMEBUFFER) X(BindRenderbuffer, BINDRENDERBUFFER) X(BindTexture, BINDTEXTURE)       \
    X(BindVertexArray, BINDVERTEXARRAY) X(BlendFuncSeparate, BLENDFUNCSEPARATE)                                 \
    X(BlitFramebuffer, BLITFRAMEBUFFER) X(BufferData, BUFFERDATA) X(BufferSubData, BUFFERSUBDATA) X(CheckFramebufferStatus, CHECKFRAMEBUFFERSTATUS) \
    X(Clear, CLEAR) X(ClearColor, CLEARCOLOR) X(ColorMask, COLORMASK)                 \
    X(CompileShader, COMPILESHADER) X(CreateProgram, CREATEPROGRAM) X(CreateShader, CREATESHADER)               \
    X(CullFace, CULLFACE) X(DeleteBuffers, DELETEBUFFERS) X(DeleteFramebuffers, DELETEFRAMEBUFFERS)             \
    X(DeleteProgram, DELETEPROGRAM) X(DeleteRenderbuffers, DELETERENDERBUFFERS) X(DeleteShader, DELETESHADER)   \
    X(DeleteTextures, DELETETEXTURES) X(DeleteVertexArrays, DELETEVERTEXARRAYS) X(DepthFunc, DEPTHFUNC)       \
    X(DepthMask, DEPTHMASK) X(Disable, DISABLE) X(DrawArrays, DRAWARRAYS) X(DrawBuffers, DRAWBUFFERS) X(DrawElements, DRAWELEMENTS)       \
    X(Enable, ENABLE) X(EnableVertexAttribArray, ENABLEVERTEXATTRIBARRAY) X(Finish, FINISH)                     \
    X(FramebufferRenderbuffer, FRAMEBUFFERRENDERBUFFER) X(FramebufferTexture2D, FRAMEBUFFERTEXTURE2D)           \
    X(FrontFace, FRONTFACE) X(GenBuffers, GENBUFFERS) X(GenFramebuffers, GENFRAMEBUFFERS)                       \
    X(GenRenderbuffers, GENRENDERBUFFERS) X(GenTextures, GENTEXTURES) X(GenVertexArrays, GENVERTEXARRAYS)       \
    X(GetError, GETERROR) X(GetIntegerv, GETINTEGERV) X(GetProgramInfoLog, GETPROGRAMINFOLOG)                   \
    X(GetProgramiv, GETPROGRAMIV) X(GetShaderInfoLog, GETSHADERINFOLOG) X(GetShaderiv, GETSHADERIV)             \
    X(GetString, GETSTRING) X(GetUniformLocation, GETUNIFORMLOCATION) X(LinkProgram, LINKPROGRAM)               \
    X(PixelStorei, PIXELSTOREI) X(PolygonOffset, POLYGONOFFSET) X(ReadBuffer, READBUFFER)                       \
    X(ReadPixels, READPIXELS) X(RenderbufferStorage, RENDERBUFFERSTORAGE) X(Scissor, SCISSOR) X(ShaderSource, SHADERSOURCE)         \
    X(TexImage2D, TEXIMAGE2D) X(TexParameteri, TEXPARAMETERI) X(Uniform1f, UNIFORM1F) X(Uniform1i, UNIFORM1I)    \
    X(Uniform3f, UNIFORM3F) X(Uniform4f, UNIFORM4F) X(UniformMatrix3fv, UNIFORMMATRIX3FV)                       \
    X(UniformMatrix4fv, UNIFORMMATRIX4FV) X(UseProgram, USEPROGRAM) X(VertexAttribPointer, VERTEXATTRIBPOINTER) \
    X(Viewport, VIEWPORT)
// clang-format on

#define QB_GL_DECLARE(name, type) extern PFNGL##type##PROC name;
QB_GL_FUNCTIONS(QB_GL_DECLARE)
#undef QB_GL_DECLARE

// Loads every function of the table with the current context; fails naming the first that is missing.
Result<void> Load();
// Whether Load has succeeded in this process.
bool Loaded();

}  // namespace qb::gl
