// Timers of forms and user controls: SetTimer on their owner's window, so the
// ticks run on the one user-interface thread and never overlap a handler. An
// enabled timer starts counting when its owner's window is made.
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

namespace tk {

class Container;
class Timer;

// A window that ticks timers: a form or a user control.
class TimerOwner {
public:
    virtual ~TimerOwner() = default;
    virtual HWND TimerWindow() const = 0;

protected:
    bool TickTimer(WPARAM id);  // true when the id is one of ours
    void StartTimers();

private:
    friend class Timer;
    friend class Container;
    std::vector<Timer*> timers_;
};

class Timer {
public:
    Timer(TimerOwner& owner, UINT interval, bool enabled, std::function<void()> onTick);
    void SetEnabled(bool enabled);
    bool Enabled() const { return enabled_; }
    void SetInterval(UINT interval);

private:
    friend class TimerOwner;
    void Start();
    TimerOwner& owner_;
    UINT id_;
    UINT interval_;
    bool enabled_;
    std::function<void()> onTick_;
};

}  // namespace tk
