#include "rest_watch.h"

#include <cstring>

#include "../common/trace.h"

namespace effect {

void RestWatch::Start(HWND window) {
    display_.Reset(trace::LogIfNull(
        RegisterPowerSettingNotification(window, &GUID_CONSOLE_DISPLAY_STATE, DEVICE_NOTIFY_WINDOW_HANDLE),
        L"register for the display's state"));
    if (trace::LogIfFalse(WTSRegisterSessionNotification(window, NOTIFY_FOR_THIS_SESSION),
                          L"register for the session's changes"))
        session_.Reset(window);
}

void RestWatch::Stop() {
    display_.Reset();
    session_.Reset();
}

bool RestWatch::Notice(UINT message, WPARAM wParam, LPARAM lParam) {
    const bool before = audience_.Resting();
    switch (message) {
        case WM_POWERBROADCAST:
            // Only the setting asked for, and only with its whole value.
            if (wParam == PBT_POWERSETTINGCHANGE && lParam) {
                const auto* setting = reinterpret_cast<const POWERBROADCAST_SETTING*>(lParam);
                if (IsEqualGUID(setting->PowerSetting, GUID_CONSOLE_DISPLAY_STATE) &&
                    setting->DataLength >= sizeof(DWORD)) {
                    DWORD state = 0;
                    std::memcpy(&state, setting->Data, sizeof state);
                    audience_.DisplayChanged(state);
                }
            }
            break;
        case WM_WTSSESSION_CHANGE:
            audience_.SessionChanged(DWORD(wParam));
            break;
        case WM_SIZE:
            if (wParam == SIZE_MINIMIZED) audience_.Minimised(true);
            if (wParam == SIZE_RESTORED || wParam == SIZE_MAXIMIZED) audience_.Minimised(false);
            break;
        default:
            break;
    }
    return audience_.Resting() != before;
}

}  // namespace effect
