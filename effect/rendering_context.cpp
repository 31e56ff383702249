#include "effect/rendering_context.h"

#include <GL/gl.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "common/late_imports.h"
#include "common/trace.h"
#include "effect/pixel_format.h"

namespace effect {

namespace {

static_assert(effect::kGenericFormat == PFD_GENERIC_FORMAT && effect::kGenericAccelerated == PFD_GENERIC_ACCELERATED);

void DebugPrint(const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    OutputDebugStringA(text);
}

// Once a run, while the context is current on the effect's window: the
// system's software OpenGL draws the effect slowly, and only the log can tell
// the user why (no display driver's OpenGL on this machine or in this session).
void TraceSoftwareFormat(HDC dc) {
    PIXELFORMATDESCRIPTOR format = {};
    const int index = GetPixelFormat(dc);
    if (index == 0 || !DescribePixelFormat(dc, index, sizeof format, &format)) return;
    if (!effect::IsSoftwareFormat(format.dwFlags)) return;
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    trace::Failure(L"draw with the display driver's OpenGL", 0,
                   L"pixel format " + std::to_wstring(index) + L" is the system's generic one, drawn by " +
                       (renderer ? trace::Wide(renderer) : L"an unnamed renderer"));
}

}  // namespace

RenderingContext::RenderingContext() : pixelFormat_{} {
    pixelFormat_.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    pixelFormat_.nVersion = 1;
    pixelFormat_.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pixelFormat_.iPixelType = PFD_TYPE_RGBA;
    pixelFormat_.cDepthBits = 16;  // asked for, never tested against
    pixelFormat_.iLayerType = PFD_MAIN_PLANE;
}

// OpenGL and GLU are bound late, here. Either missing means nothing is drawn,
// as on a screen without OpenGL: drawn with stand-ins for missing GLU calls,
// the picture would be wrong, not failed. (The few calls made all the same,
// for the viewport and the swap control, come to stand-ins that do nothing.)
bool RenderingContext::Open(HDC dc) {
    drawing_ = win::BindOpenGl() && SetUpDc(dc) && MakeContext(dc);
    if (drawing_) TraceSoftwareFormat(dc);
    return drawing_;
}

// Each call's failure is traced with its own code: the code is cleared first,
// as some drivers fail without setting one.
bool RenderingContext::SetUpDc(HDC dc) {
    if (!pixelFormatFilled_) {
        pixelFormat_.cColorBits = BYTE(GetDeviceCaps(dc, BITSPIXEL));
        pixelFormatFilled_ = true;
    }
    SetLastError(ERROR_SUCCESS);
    const int index = trace::LogIfNull(ChoosePixelFormat(dc, &pixelFormat_), L"choose a pixel format");
    DebugPrint("PixelFormat Selected: %d\nBPP: %d\n", index, GetDeviceCaps(dc, BITSPIXEL));
    if (index == 0) return false;
    SetLastError(ERROR_SUCCESS);
    return trace::LogIfFalse(SetPixelFormat(dc, index, &pixelFormat_), L"set the pixel format");
}

bool RenderingContext::MakeContext(HDC dc) {
    SetLastError(ERROR_SUCCESS);
    context_.Reset(trace::LogIfNull(wglCreateContext(dc), L"create the OpenGL context"));
    if (!context_) return false;
    SetLastError(ERROR_SUCCESS);
    return trace::LogIfFalse(wglMakeCurrent(dc, context_.Get()), L"make the OpenGL context current");
}

bool RenderingContext::MakeCurrent(HDC dc) { return wglMakeCurrent(dc, context_.Get()) != FALSE; }

bool RenderingContext::MoveTo(HDC dc) { return dc == wglGetCurrentDC() || MakeCurrent(dc); }

int RenderingContext::MaxTextureSide() const {
    GLint maxSide = 0;
    if (drawing_) glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
    return maxSide;
}

void RenderingContext::Upload(int view, const std::vector<effect::MipLevel>& levels) {
    textures_[view].Upload(levels);
}

void RenderingContext::Close(HDC dc) {
    if (context_ && dc) MakeCurrent(dc);
    textures_.clear();
    context_.Reset();
}

}  // namespace effect
