// One saver run: it owns the settings it plays by, the music, the snapshot,
// the renderer's process and the hidden saver window. The start-up makes it
// with what it needs and starts it; the run ends the program when the
// renderer's window has gone, after its own teardown.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "common/handles.h"
#include "host/music/music_hooks.h"
#include "host/settings/settings_rule.h"
#include "host/toolkit/toolkit.h"
#include "host/saver/renderer_process.h"
#include "host/saver/renderer_watch.h"
#include "host/saver/saver_start.h"
#include "host/saver/snapshot_rule.h"
#include "host/saver/velmora_s.h"

namespace saver {

class SaverRun final : public tk::RunObject, private WindowEvents, private StartSteps {
public:
    struct Needs {
        settings::Record settings;
        std::wstring appFolder;   // where the renderer lies
        bool hidesCursor = false;  // only /s hides the mouse cursor
        win::KernelHandle oneSaver;  // held for the whole run: one saver run at a time
        std::unique_ptr<music::Winmm> winmm;
        std::unique_ptr<Disk> disk;  // where the snapshot goes
    };
    SaverRun(tk::Program& program, Needs needs);

    // Hides the cursor (for /s) and loads the saver window, whose load starts the run.
    void Start();

private:
    // The window's events.
    void Loaded() override;
    void KeepFilePlaying() override;
    void WatchCd() override;
    void WatchRenderer() override;
    void Closing() override;
    // The steps of the run's start (StartRun gives their order).
    void WriteSnapshot() override;
    void StartRenderer() override;
    void StartMusic() override;
    double SecondsNow() override;

    music::SaverTimers MusicTimers() { return {fileTimerSwitch_, cdTimerSwitch_}; }

    // The music steps switch the window's timers through this.
    struct TimerSwitch final : music::TimerSwitch {
        explicit TimerSwitch(tk::Timer& timer) : timer(timer) {}
        void SetEnabled(bool enabled) override { timer.SetEnabled(enabled); }
        bool Enabled() const override { return timer.Enabled(); }
        tk::Timer& timer;
    };

    tk::Program& program_;
    Needs needs_;
    std::int32_t cursorCount_ = 0;  // the display counter ShowCursor returned (for /s)
    music::Velmora_BGM music_;
    std::optional<std::wstring> snapshot_;  // the file this run wrote, removed when it ends
    int snapshotLeft_ = 0;                  // where its top-left corner lay on the screen
    int snapshotTop_ = 0;
    RendererProcess renderer_;
    RendererWatch watch_;
    Velmora_S window_;
    TimerSwitch fileTimerSwitch_{window_.fileMusicTimer};
    TimerSwitch cdTimerSwitch_{window_.cdMusicTimer};
};

}  // namespace saver
