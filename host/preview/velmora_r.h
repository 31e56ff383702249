// Form Velmora_R: a still of the effect inside the display-properties preview box.
#pragma once

#include <windows.h>

#include <cstdint>

#include "host/toolkit/toolkit.h"

class Velmora_R final : public tk::Form {
public:
    static Velmora_R& Instance();
    // Loads the form into the preview box and shows it.
    static void SetUpPreview(std::int32_t previewParent);

private:
    Velmora_R();
    void Form_Unload(tk::Bool16& cancel) override;

    tk::Picture still_;
    tk::ImageControl Img_Prev{*this};  // the still, at the box's top-left corner
};
