// Whether anybody can see the effect. A screen saver mostly runs with nobody
// watching: the display switched off by the system's own timeout, the session
// locked or handed to another console, the window minimised. Drawing then only
// burns a core, the GPU and a laptop's battery, so the renderer rests: it
// waits for messages until one of these states ends.
//
// Fed with the numbers the system sends, so that the whole reading of them is
// tested here; the window side only passes them on.
#pragma once

#include <cstdint>

namespace effect {

// A display's state, the value of a power-setting notification: the console's,
// or the display of the program's own session.
enum DisplayState : std::uint32_t { kDisplayOff = 0, kDisplayOn = 1, kDisplayDimmed = 2 };

// The session changes the system reports (the wParam of its session-change message).
enum SessionEvent : std::uint32_t {
    kConsoleConnect = 0x1,
    kConsoleDisconnect = 0x2,
    kRemoteConnect = 0x3,
    kRemoteDisconnect = 0x4,
    kSessionLogon = 0x5,
    kSessionLogoff = 0x6,
    kSessionLock = 0x7,
    kSessionUnlock = 0x8,
};

class Audience {
public:
    // The physical console's display.
    void ConsoleDisplayChanged(std::uint32_t state);
    // The display of the program's own session, where the system tells it
    // (Windows 8 and later): in a Remote Desktop session the remote screen,
    // watched while the console's may be off. Once told, it alone counts.
    void SessionDisplayChanged(std::uint32_t state);
    void SessionChanged(std::uint32_t event);
    void Minimised(bool minimised);

    // True while nobody can see a frame.
    bool Resting() const;

private:
    bool consoleDisplayOff_ = false;
    bool sessionDisplayTold_ = false;
    bool sessionDisplayOff_ = false;
    bool locked_ = false;
    bool disconnected_ = false;
    bool minimised_ = false;
};

}  // namespace effect
