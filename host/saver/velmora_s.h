// Form Velmora_S: the hidden saver window. It photographs the screen, writes
// the snapshot, starts the renderer, and ends the host once the renderer's
// window has gone.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "host/music/music_hooks.h"
#include "host/toolkit/toolkit.h"
#include "renderer_process.h"
#include "renderer_watch.h"
#include "saver_start.h"

class Velmora_S final : public tk::Form, private saver::StartSteps {
public:
    static Velmora_S& Instance();

private:
    Velmora_S();

    void Form_Load() override;
    // The steps of the run's start (saver::StartRun gives their order).
    void WriteSnapshot() override;
    void StartRenderer() override;
    void StartMusic() override;
    double SecondsNow() override;
    void Form_QueryUnload(tk::Bool16& cancel, int unloadMode) override;
    void Timer1_Timer();
    void Timer2_Timer();
    void Timer3_Timer();

    music::SaverTimers MusicTimers() { return {timer1Switch_, timer2Switch_}; }

    tk::Timer Timer1{*this, 1000, false, [this] { Timer1_Timer(); }};  // keeps the sound file playing
    tk::Timer Timer2{*this, 200, false, [this] { Timer2_Timer(); }};   // watches the music CD
    tk::Timer Timer3{*this, 500, true, [this] { Timer3_Timer(); }};    // watches the renderer

    // The music steps switch the toolkit's timers through this.
    struct TimerSwitch final : music::TimerSwitch {
        explicit TimerSwitch(tk::Timer& timer) : timer(timer) {}
        void SetEnabled(bool enabled) override { timer.SetEnabled(enabled); }
        bool Enabled() const override { return timer.Enabled(); }
        tk::Timer& timer;
    };
    TimerSwitch timer1Switch_{Timer1};
    TimerSwitch timer2Switch_{Timer2};

    std::optional<std::wstring> snapshot_;  // the file this run wrote, removed when it ends
    int snapshotLeft_ = 0;                  // where its top-left corner lay on the screen
    int snapshotTop_ = 0;
    saver::RendererProcess renderer_;
    saver::RendererWatch watch_;
};
