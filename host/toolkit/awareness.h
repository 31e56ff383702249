// Making a window under the DPI awareness of the window it is to live in.
// Windows lets a window become another's child only when both have the same
// awareness (the default hosting behaviour), also when the parent is another
// process's; a window takes the awareness its thread has as it is made. The
// calls that tell a window's awareness and set a thread's came with Windows 10
// version 1607 and are looked up, never imported: before it a process has one
// awareness for all its windows, and no such rule.
#pragma once

#include <memory>

namespace tk {

// The system's calls as the rule needs them: the Windows side looks them up
// at run time, the tests play them.
class AwarenessCalls {
public:
    using Context = const void*;  // a DPI_AWARENESS_CONTEXT; null for none
    using Window = const void*;   // an HWND
    virtual ~AwarenessCalls() = default;
    // Both calls are there.
    virtual bool Present() = 0;
    // The window's awareness; null when it names no window.
    virtual Context OfWindow(Window window) = 0;
    // Sets this thread's; returns the one it had, null when refused or missing.
    virtual Context SetForThread(Context context) = 0;
};

// While it lives, the windows this thread makes take the awareness of
// `like`; then the thread's own is back. Where that awareness cannot be told
// (an older Windows, no such window), the thread keeps its own.
class AwarenessLike {
public:
    AwarenessLike(AwarenessCalls& calls, AwarenessCalls::Window like);
    ~AwarenessLike();
    AwarenessLike(const AwarenessLike&) = delete;
    AwarenessLike& operator=(const AwarenessLike&) = delete;

private:
    AwarenessCalls& calls_;
    AwarenessCalls::Context previous_ = nullptr;  // to give back; null when nothing was set
};

// The system's calls, looked up in user32.
std::unique_ptr<AwarenessCalls> SystemAwarenessCalls();

}  // namespace tk
