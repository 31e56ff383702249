// When the saver run ends: once the renderer's process has ended, or its
// window, seen before, has gone.
//
// The process decides even while a window of that title is found: any program
// can show one. The watch timer can tick before the renderer has opened its
// window, so a missing window ends the run only once the window has been seen,
// or when none came within the grace time, which counts from the renderer's
// start: a slow capture or snapshot write before it must not use up the time
// the renderer has to open its window.
#pragma once

namespace saver {

class RendererWatch {
public:
    explicit RendererWatch(double graceSeconds = 10) : graceSeconds_(graceSeconds) {}

    // The renderer has just been started; times are seconds on one clock.
    void RendererStarted(double now) { startedAt_ = now; }

    // One tick of the watch; true when the saver run should end.
    bool ShouldEnd(bool windowFound, bool processEnded, double now) {
        if (processEnded) return true;
        if (windowFound) {
            seen_ = true;
            return false;
        }
        return seen_ || now - startedAt_ >= graceSeconds_;
    }

private:
    double graceSeconds_;
    double startedAt_ = 0;
    bool seen_ = false;
};

}  // namespace saver
