// When the saver run ends: once the renderer's window, seen before, has gone.
//
// The watch timer counts from the saver window's load and can tick before the
// renderer has opened its window (a large screen makes the snapshot slow to
// write). So the run does not end before the window has been seen once, unless
// the renderer's process has ended or no window came within the grace time.
#pragma once

namespace saver {

class RendererWatch {
public:
    explicit RendererWatch(double graceSeconds = 10) : graceSeconds_(graceSeconds) {}

    // One tick of the watch; true when the saver run should end.
    bool ShouldEnd(bool windowFound, bool processEnded, double secondsSinceStart) {
        if (windowFound) {
            seen_ = true;
            return false;
        }
        return seen_ || processEnded || secondsSinceStart >= graceSeconds_;
    }

private:
    double graceSeconds_;
    bool seen_ = false;
};

}  // namespace saver
