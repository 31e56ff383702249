// The snapshot and the OpenGL textures made of it: one a monitor, each holding
// that monitor's part of the desktop. The renderer owns them and gives them
// back while its rendering context is still current.
#pragma once

#include <windows.h>
#include <GL/gl.h>

#include "../common/bitmap.h"
#include "handles.h"
#include "screen_geometry.h"

// Reads the 24-bit bitmap file at `path` into `image`. False (traced) when the
// file is missing or refused; the layers then draw in plain colour.
bool ReadSnapshot(const wchar_t* path, bmp::Image& image);

class Texture {
public:
    // A new texture (any held before is given back), bound, holding the part
    // `region` of the snapshot (in its pixels, top row 0) with all its
    // mipmaps, scaled to power-of-two sides no larger than the OpenGL allows.
    // Without an image when the region is empty or the snapshot's rows run
    // top first (as the platform's builder left it); the layers then draw in
    // plain colour.
    void Load(const bmp::Image& snapshot, const effect::ScreenRect& region);
    void Bind() const;
    void Release() { name_.Reset(); }

private:
    // Generates and binds a new name with its sampling set.
    void Create();

    effect::GlTexture name_;
};
