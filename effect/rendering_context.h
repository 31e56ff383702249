// The one OpenGL rendering context every monitor is drawn with: the pixel
// format it takes on each window's DC, the context itself,
// and every view's texture of the snapshot.
// A view's texture is known by the view's number, which the view keeps for
// its life, so it follows its view through a change of the monitors.
#pragma once

#include <windows.h>

#include <map>
#include <vector>

#include "effect/effect_handles.h"
#include "effect/mipmaps.h"
#include "effect/texture.h"

namespace effect {

class RenderingContext {
public:
    RenderingContext();
    RenderingContext(const RenderingContext&) = delete;
    RenderingContext& operator=(const RenderingContext&) = delete;

    // The pixel format on the effect's window's DC, a context on it, made
    // current: whether OpenGL draws. False (traced) when any of it fails.
    bool Open(HDC dc);
    bool Drawing() const { return drawing_; }
    // The pixel format on another window's DC, so the context can draw there.
    bool SetUpDc(HDC dc);
    bool MakeCurrent(HDC dc);
    // Made current on the DC only when it is current elsewhere: each move
    // costs the driver a flush.
    bool MoveTo(HDC dc);

    // The largest texture side the driver allows; 0 where OpenGL does not draw.
    int MaxTextureSide() const;

    // While the context is current: the view's texture made anew of these
    // levels (none: the layers draw in plain colour), or given back.
    void Upload(int view, const std::vector<effect::MipLevel>& levels);
    void Release(int view) { textures_.erase(view); }
    // The view's texture; an empty one before its first upload.
    const Texture& TextureOf(int view) { return textures_[view]; }

    // Gives back the textures while the context is current on the DC, then
    // the context. Safe to call again.
    void Close(HDC dc);

private:
    bool MakeContext(HDC dc);

    PIXELFORMATDESCRIPTOR pixelFormat_;
    bool pixelFormatFilled_ = false;
    bool drawing_ = false;
    effect::GlContext context_;
    std::map<int, Texture> textures_;  // goes before the context
};

}  // namespace effect
