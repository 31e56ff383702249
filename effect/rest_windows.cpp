#include "effect/rest_windows.h"

#include <cstring>

#include "common/trace.h"

namespace effect {

namespace {

// A display's state from a power-setting notification's whole value; false
// when the record is not one.
bool StateOf(const POWERBROADCAST_SETTING& setting, DWORD& state) {
    if (setting.DataLength < sizeof(DWORD)) return false;
    std::memcpy(&state, setting.Data, sizeof state);
    return true;
}

}  // namespace

void RestWatch::Start(HWND window) {
    // Both: the session's display is the one a Remote Desktop user watches,
    // and the console's stands in for it on a system that does not tell it.
    sessionDisplay_.Reset(trace::LogIfNull(
        RegisterPowerSettingNotification(window, &GUID_SESSION_DISPLAY_STATUS, DEVICE_NOTIFY_WINDOW_HANDLE),
        L"register for the session display's state"));
    consoleDisplay_.Reset(trace::LogIfNull(
        RegisterPowerSettingNotification(window, &GUID_CONSOLE_DISPLAY_STATE, DEVICE_NOTIFY_WINDOW_HANDLE),
        L"register for the display's state"));
    if (trace::LogIfFalse(WTSRegisterSessionNotification(window, NOTIFY_FOR_THIS_SESSION),
                          L"register for the session's changes"))
        session_.Reset(window);
}

void RestWatch::Stop() {
    sessionDisplay_.Reset();
    consoleDisplay_.Reset();
    session_.Reset();
}

bool RestWatch::Notice(UINT message, WPARAM wParam, LPARAM lParam) {
    const bool before = audience_.Resting();
    switch (message) {
        case WM_POWERBROADCAST:
            // Only the settings asked for, and only with their whole value.
            if (wParam == PBT_POWERSETTINGCHANGE && lParam) {
                const auto& setting = *reinterpret_cast<const POWERBROADCAST_SETTING*>(lParam);
                DWORD state = 0;
                if (IsEqualGUID(setting.PowerSetting, GUID_SESSION_DISPLAY_STATUS) && StateOf(setting, state))
                    audience_.SessionDisplayChanged(state);
                if (IsEqualGUID(setting.PowerSetting, GUID_CONSOLE_DISPLAY_STATE) && StateOf(setting, state))
                    audience_.ConsoleDisplayChanged(state);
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
