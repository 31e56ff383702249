// The start of a saver run, step by step and in its order: the snapshot is
// complete before the renderer starts, and the renderer's grace time counts
// from the renderer's own start, so that a slow capture or snapshot write
// before it cannot use up the time the renderer has to open its window.
#pragma once

#include "host/saver/renderer_watch.h"

namespace saver {

class StartSteps {
public:
    virtual ~StartSteps() = default;
    // The desktop photographed and written where the renderer will read it.
    virtual void WriteSnapshot() = 0;
    virtual void StartRenderer() = 0;
    virtual void StartMusic() = 0;
    virtual double SecondsNow() = 0;  // the clock the watch ticks by
};

inline void StartRun(StartSteps& steps, RendererWatch& watch) {
    steps.WriteSnapshot();
    steps.StartRenderer();
    watch.RendererStarted(steps.SecondsNow());
    steps.StartMusic();
}

}  // namespace saver
