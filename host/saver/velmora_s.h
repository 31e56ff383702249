// Form Velmora_S: the hidden saver window. It holds the three timers of a
// saver run and hands its events to the run; it is never shown.
#pragma once

#include "host/toolkit/toolkit.h"

namespace saver {

// What the saver window's events do: the saver run fills them.
class WindowEvents {
public:
    virtual ~WindowEvents() = default;
    virtual void Loaded() = 0;             // the whole start of the run
    virtual void KeepFilePlaying() = 0;    // the sound file's tick
    virtual void WatchCd() = 0;            // the music CD's tick
    virtual void WatchRenderer() = 0;      // the renderer watch's tick
    virtual void Closing() = 0;            // query-unload: the teardown, which ends the program
};

}  // namespace saver

class Velmora_S final : public tk::Form {
public:
    Velmora_S(tk::Program& program, saver::WindowEvents& events);

    tk::Timer fileMusicTimer{*this, 1000, false, [this] { events_.KeepFilePlaying(); }};
    tk::Timer cdMusicTimer{*this, 200, false, [this] { events_.WatchCd(); }};
    tk::Timer rendererWatchTimer{*this, 500, true, [this] { events_.WatchRenderer(); }};

private:
    void Form_Load() override;
    void Form_QueryUnload(tk::Bool16& cancel, int unloadMode) override;

    saver::WindowEvents& events_;
};
