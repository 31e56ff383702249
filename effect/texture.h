// The one OpenGL texture that holds the desktop snapshot. The renderer owns
// it and releases it while its rendering context is still current.
#pragma once

#include <windows.h>
#include <GL/gl.h>

#include <cstdint>

class Texture {
public:
    Texture() : glNamePlusOne(0) {}

    // Drops any texture name held, generates and binds a new one with its sampling set.
    bool Create(const wchar_t* name);
    void Release();
    void Bind();
    // Reads a 24-bit bitmap file into the bound texture with all its mipmaps,
    // scaled to power-of-two sides no larger than the OpenGL allows.
    // False when the file is missing or refused; the texture then has no image
    // and the layers draw in plain colour.
    bool LoadBmp(const wchar_t* name);

    wchar_t fileName[MAX_PATH];
    GLuint glNamePlusOne;  // 0: no name held
    std::int32_t imageWidth;
    std::int32_t imageHeight;
};
