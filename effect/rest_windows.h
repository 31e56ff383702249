// The window side of resting: registers the renderer's window for the power
// state of the session's own display and of the console's, and for the
// session's changes, and reads those notifications and the window's own
// minimising into the decision (rest.h).
#pragma once

#include <windows.h>

#include "effect/effect_handles.h"
#include "effect/rest_rule.h"

namespace effect {

class RestWatch {
public:
    // Registers for the notifications sent to `window`; a display's is sent
    // once at once with its present state. Without them (a system that has
    // none) the renderer simply never rests for that reason.
    void Start(HWND window);
    // Gives the registrations back; before the window goes.
    void Stop();

    // Reads a message of the window; true when it changed Resting().
    bool Notice(UINT message, WPARAM wParam, LPARAM lParam);
    bool Resting() const { return audience_.Resting(); }

private:
    Audience audience_;
    PowerNotify sessionDisplay_;
    PowerNotify consoleDisplay_;  // what counts where the session's is never told
    SessionNotify session_;
};

}  // namespace effect
