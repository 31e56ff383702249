// The renderer's own kinds of handle, owned on the template of the shared
// owners (common/handles.h, which also owns its OpenGL context): the texture
// names made in it, and its registrations for the display's and the
// session's notifications.
#pragma once

#include <windows.h>
#include <GL/gl.h>
#include <wtsapi32.h>

#include "common/handles.h"

namespace effect {

using win::GlContext;

// A texture name of the current context; glGenTextures never makes name 0,
// which stands for the default texture. Given back while its context is
// still current.
struct GlTextureTraits {
    using Handle = GLuint;
    static Handle Empty() { return 0; }
    static void Close(Handle h) { glDeleteTextures(1, &h); }
};
using GlTexture = win::Unique<GlTextureTraits>;

struct PowerNotifyTraits {
    using Handle = HPOWERNOTIFY;
    static Handle Empty() { return nullptr; }
    static void Close(Handle h) { UnregisterPowerSettingNotification(h); }
};
using PowerNotify = win::Unique<PowerNotifyTraits>;

// The session's notifications are registered for a window, which stands for
// the registration; it must be given back before the window goes.
struct SessionNotifyTraits {
    using Handle = HWND;
    static Handle Empty() { return nullptr; }
    static void Close(Handle h) { WTSUnRegisterSessionNotification(h); }
};
using SessionNotify = win::Unique<SessionNotifyTraits>;

}  // namespace effect
