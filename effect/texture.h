// The one OpenGL texture that holds the desktop snapshot. The renderer owns
// it and gives it back while its rendering context is still current.
#pragma once

#include <windows.h>
#include <GL/gl.h>

#include "handles.h"

class Texture {
public:
    // Reads a 24-bit bitmap file into a new texture (any held before is given
    // back), bound, with all its mipmaps, scaled to power-of-two sides no
    // larger than the OpenGL allows. False when the file is missing or
    // refused; the texture then has no image and the layers draw in plain
    // colour.
    bool LoadBmp(const wchar_t* path);
    void Bind() const;
    void Release() { name_.Reset(); }

private:
    // Generates and binds a new name with its sampling set.
    void Create();

    effect::GlTexture name_;
};
