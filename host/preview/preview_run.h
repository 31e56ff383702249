// One preview run: the preview window, for as long as the box shows it. It
// reads no settings and starts no renderer.
#pragma once

#include <cstdint>

#include "host/toolkit/toolkit.h"
#include "host/preview/velmora_r.h"

namespace preview {

class PreviewRun final : public tk::RunObject {
public:
    explicit PreviewRun(tk::Program& program) : window_(program) {}
    void Start(std::int32_t previewParent) { window_.SetUpPreview(previewParent); }

private:
    Velmora_R window_;
};

}  // namespace preview
