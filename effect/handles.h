// The renderer's own kinds of handle, owned on the template of the shared
// owners (common/handles.h): its OpenGL rendering context and the texture
// names made in it.
#pragma once

#include <windows.h>
#include <GL/gl.h>

#include "../common/handles.h"

namespace effect {

// A context in use cannot be deleted: if it is this thread's current one it is
// made not current first.
struct GlContextTraits {
    using Handle = HGLRC;
    static Handle Empty() { return nullptr; }
    static void Close(Handle h) {
        if (wglGetCurrentContext() == h) wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(h);
    }
};
using GlContext = win::Unique<GlContextTraits>;

// A texture name of the current context; glGenTextures never makes name 0,
// which stands for the default texture. Given back while its context is
// still current.
struct GlTextureTraits {
    using Handle = GLuint;
    static Handle Empty() { return 0; }
    static void Close(Handle h) { glDeleteTextures(1, &h); }
};
using GlTexture = win::Unique<GlTextureTraits>;

}  // namespace effect
