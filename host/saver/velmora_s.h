// Form Velmora_S: the hidden saver window. It photographs the screen, writes
// the snapshot, starts the renderer, and ends the host once the renderer's
// window has gone.
#pragma once

#include <windows.h>

#include "host/startup/toolkit/toolkit.h"
#include "renderer_watch.h"

class Velmora_S final : public tk::Form {
public:
    static Velmora_S& Instance();

private:
    Velmora_S();

    void Form_Load() override;
    void Form_QueryUnload(std::int16_t& cancel, int unloadMode) override;
    void Timer1_Timer();
    void Timer2_Timer();
    void Timer3_Timer();

    // Music hooks: the background-music steps go here.
    void MusicStart() {}
    void MusicStop() {}

    tk::PictureBox Display{*this, RGB(0, 0, 0)};
    tk::Timer Timer1{*this, 1000, false, [this] { Timer1_Timer(); }};
    tk::Timer Timer2{*this, 200, false, [this] { Timer2_Timer(); }};
    tk::Timer Timer3{*this, 500, true, [this] { Timer3_Timer(); }};

    HANDLE renderer_ = nullptr;
    ULONGLONG loadedAt_ = 0;
    saver::RendererWatch watch_;
};
