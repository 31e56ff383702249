// Form Velmora_R: a still of the effect inside the display-properties preview box.
#pragma once

#include <windows.h>

#include <cstdint>

#include "host/toolkit/toolkit.h"

class Velmora_R final : public tk::Form {
public:
    explicit Velmora_R(tk::Program& program);
    // Loads the form into the preview box and shows it.
    void SetUpPreview(std::int32_t previewParent);

private:
    void Form_Unload(tk::Bool16& cancel) override;

    tk::Picture still_;
    tk::ImageControl stillImage_{*this};  // the still, at the box's top-left corner
};
