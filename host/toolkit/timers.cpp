#include "host/toolkit/timers.h"

namespace tk {

bool TimerOwner::TickTimer(WPARAM id) {
    if (id < 1 || id > timers_.size()) return false;
    Timer* timer = timers_[id - 1];
    if (timer->enabled_) timer->onTick_();
    return true;
}

void TimerOwner::StartTimers() {
    for (Timer* timer : timers_) timer->Start();
}

Timer::Timer(TimerOwner& owner, UINT interval, bool enabled, std::function<void()> onTick)
    : owner_(owner), interval_(interval), enabled_(enabled), onTick_(std::move(onTick)) {
    owner.timers_.push_back(this);
    id_ = UINT(owner.timers_.size());
}

void Timer::Start() {
    if (enabled_ && interval_ > 0 && owner_.TimerWindow())
        SetTimer(owner_.TimerWindow(), id_, interval_, nullptr);
}

void Timer::SetEnabled(bool enabled) {
    enabled_ = enabled;
    if (!owner_.TimerWindow()) return;
    if (enabled_)
        Start();
    else
        KillTimer(owner_.TimerWindow(), id_);
}

void Timer::SetInterval(UINT interval) {
    interval_ = interval;
    if (enabled_) Start();  // SetTimer with the same id replaces the old interval
}

}  // namespace tk
