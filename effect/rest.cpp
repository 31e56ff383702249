#include "rest.h"

namespace effect {

void Audience::DisplayChanged(std::uint32_t state) {
    // A dimmed display still shows the effect; a state this code does not
    // know is taken as on, since resting wrongly would freeze what is seen.
    displayOff_ = state == kDisplayOff;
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

bool Audience::Resting() const { return displayOff_ || locked_ || disconnected_ || minimised_; }

}  // namespace effect
