// The renderer's command line, as the host writes it and the renderer reads
// it: the snapshot's place and where its top-left pixel lay on the screen.
// Pure C++, so both sides and the tests share one definition.
#pragma once

#include <string>
#include <vector>

#include "common/shared_names.h"

namespace velmora {

struct RendererArguments {
    std::wstring snapshot = kUsualSnapshot;
    // The snapshot holds the whole virtual screen; its top-left corner is this
    // point in screen coordinates (left of or above the primary when negative).
    int snapshotLeft = 0;
    int snapshotTop = 0;
};

// The arguments after the program's name: none for the usual place at 0, 0
// (one monitor); else the snapshot's path, then its corner when not 0, 0.
std::vector<std::wstring> RendererCommand(const RendererArguments& arguments);

// The reverse; what is missing or not a whole 32-bit number keeps its default.
RendererArguments ReadRendererArguments(const std::vector<std::wstring>& arguments);

}  // namespace velmora
