#include "host/preview/velmora_r.h"

#include "common/trace.h"
#include "host/resources.h"
#include "host/preview/velmora_r_rule.h"

Velmora_R::Velmora_R(tk::Program& program) : Form(program) {
    caption_ = L"Preview Window";
    backColor_ = RGB(0, 0, 0);
    still_.LoadResource(IDR_PREVIEW_STILL);
    picture_ = &still_;
    stillImage_.SetPicture(&still_);
    stillImage_.Move(0, 0, 152 * tk::TwipsPerPixelX(), 112 * tk::TwipsPerPixelY());
}

void Velmora_R::SetUpPreview(std::int32_t previewParent) {
    // Handles are 32-bit values, also in a 64-bit process.
    HWND parent = reinterpret_cast<HWND>(static_cast<std::intptr_t>(previewParent));
    // The desktop is no preview box: as a child of it the still would cover
    // the whole screen for good. It counts as a handle that names no window.
    if (parent == GetDesktopWindow()) parent = nullptr;
    // Windows takes a child into another process's box only when both have
    // the same DPI awareness: the window is made, and measured, under the box's.
    const auto awarenessCalls = tk::SystemAwarenessCalls();
    const tk::AwarenessLike boxAwareness(*awarenessCalls, parent);
    RECT box = {0, 0, 0, 0};
    GetWindowRect(parent, &box);
    const double tppX = tk::TwipsPerPixelX();
    const double tppY = tk::TwipsPerPixelY();
    const preview::Size size = preview::SizeInTwips(box.left, box.top, box.right, box.bottom, tppX, tppY);

    Load();
    HWND window = hWnd();
    if (!window) return;
    SetWindowLongW(window, GWL_STYLE, GetWindowLongW(window, GWL_STYLE) | WS_CHILD);
    // Without a box to live in, the preview would run on unseen for ever, or
    // show on the desktop, refused by its box.
    if (!IsWindow(parent) || !trace::LogIfNull(SetParent(window, parent), L"place the preview in its box")) {
        Unload();
        return;
    }
    Move(0, 0, size.widthTwips, size.heightTwips);
    stillImage_.Move(0, 0, size.widthTwips, size.heightTwips);
    Show(false);
}

void Velmora_R::Form_Unload(tk::Bool16&) {
    if (HWND owner = GetWindow(hWnd(), GW_OWNER)) PostMessageW(owner, WM_CLOSE, 0, 0);
}
