// The snapshot and the OpenGL textures made of it: one a monitor, each holding
// that monitor's part of the desktop, scaled to power-of-two sides no larger
// than the OpenGL allows (effect/mipmaps.h). The rendering context owns them
// (effect/rendering_context.h) and gives them back while it is still current.
#pragma once

#include <windows.h>
#include <GL/gl.h>

#include <vector>

#include "common/bitmap.h"
#include "effect/effect_handles.h"
#include "effect/mipmaps.h"

namespace effect {

// Reads the 24-bit bitmap file at `path` into `image`. False (traced) when the
// file is missing or refused; the layers then draw in plain colour.
bool ReadSnapshot(const wchar_t* path, bmp::Image& image);

class Texture {
public:
    // A new texture (any held before is given back), bound, holding these
    // mipmap levels, level 0 first; without an image when there are none, and
    // the layers then draw in plain colour.
    void Upload(const std::vector<effect::MipLevel>& levels);
    void Bind() const;
    void Release() { name_.Reset(); }

private:
    // Generates and binds a new name with its sampling set.
    void Create();

    effect::GlTexture name_;
};

}  // namespace effect
