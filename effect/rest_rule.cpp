#include "effect/rest_rule.h"

namespace effect {

namespace {
// A dimmed display still shows the effect; a state this code does not know
// is taken as on, since resting wrongly would freeze what is seen.
bool Off(std::uint32_t state) { return state == kDisplayOff; }
}  // namespace

void Audience::ConsoleDisplayChanged(std::uint32_t state) { consoleDisplayOff_ = Off(state); }

void Audience::SessionDisplayChanged(std::uint32_t state) {
    sessionDisplayTold_ = true;
    sessionDisplayOff_ = Off(state);
}

void Audience::SessionChanged(std::uint32_t event) {
    switch (event) {
        case kSessionLock:
            locked_ = true;
            break;
        case kSessionUnlock:
            locked_ = false;
            break;
        // A session is attached to one console or one remote connection at a
        // time: a connection of either kind ends a disconnection of either kind.
        case kConsoleDisconnect:
        case kRemoteDisconnect:
            disconnected_ = true;
            break;
        case kConsoleConnect:
        case kRemoteConnect:
            disconnected_ = false;
            break;
        default:
            break;  // logon, logoff, remote control: nothing about who sees the screen
    }
}

void Audience::Minimised(bool minimised) { minimised_ = minimised; }

bool Audience::Resting() const {
    const bool displayOff = sessionDisplayTold_ ? sessionDisplayOff_ : consoleDisplayOff_;
    return displayOff || locked_ || disconnected_ || minimised_;
}

}  // namespace effect
