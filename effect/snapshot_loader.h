// The snapshot's work that needs no window and no OpenGL: reading the file and
// building every monitor's mipmap levels. It runs on a thread of its own from
// the program's start, while the main thread makes the windows, the pixel
// format and the rendering context; the main thread then only uploads. Every
// window and OpenGL call stays on the main thread.
#pragma once

#include <windows.h>

#include <vector>

#include "common/bitmap.h"
#include "common/handles.h"
#include "common/renderer_arguments.h"
#include "effect/mipmaps.h"
#include "effect/screen_geometry.h"

namespace effect {

class SnapshotLoader {
public:
    SnapshotLoader() = default;
    SnapshotLoader(const SnapshotLoader&) = delete;
    SnapshotLoader& operator=(const SnapshotLoader&) = delete;
    ~SnapshotLoader() { Wait(); }

    // Starts the work for these monitors (their layout's views, in its order).
    // Where no thread can be started, the work is done at once.
    void Start(const velmora::RendererArguments& arguments, const std::vector<Monitor>& monitors);
    // Waits until the work is done.
    void Wait();
    // The levels of view `index` (empty: plain layers) for textures of at most
    // maxSide a side. They were built for any size; should the OpenGL allow
    // less than their level 0, they are built again for its limit, from the
    // snapshot, exactly as a build for that limit makes them.
    std::vector<MipLevel> TakeLevels(std::size_t index, int maxSide);
    // Gives the snapshot and whatever levels are left back; after the upload.
    void Release();

private:
    static DWORD WINAPI Work(void* loader);
    void Load();

    velmora::RendererArguments arguments_;
    std::vector<Monitor> monitors_;
    // Written by the worker only, read by the main thread only after Wait().
    bmp::Image snapshot_;
    std::vector<View> views_;
    std::vector<std::vector<MipLevel>> levels_;
    win::KernelHandle thread_;
};

}  // namespace effect
