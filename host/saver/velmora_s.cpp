#include "velmora_s.h"

#include "common/shared_names.h"
#include "host/music/winmm_windows.h"
#include "snapshot.h"
#include "host/startup/command_line.h"
#include "host/startup/velmora_b.h"

namespace {
double SecondsNow() { return double(GetTickCount64()) / 1000.0; }

// The host's one music module, on the real winmm.
music::Velmora_BGM& Velmora_BGM() {
    static music::Velmora_BGM bgm(music::WindowsWinmm());
    return bgm;
}
}  // namespace

Velmora_S& Velmora_S::Instance() {
    static Velmora_S form;
    return form;
}

Velmora_S::Velmora_S() = default;  // no title, never shown

void Velmora_S::Form_Load() {
    Move(Left(), Top(), tk::ScreenWidth(), tk::ScreenHeight());
    Display.SetSize(ScaleWidth(), ScaleHeight());

    // The saver is not on screen yet, so the picture is the user's desktop.
    {
        const tk::WindowDc desktop(GetDesktopWindow());
        BitBlt(Display.hDC(), 0, 0, Display.ScaleWidth(), Display.ScaleHeight(), desktop.Get(), 0, 0,
               SRCCOPY);
    }

    // The snapshot is complete before the renderer starts. The renderer reads
    // the usual place by itself; any other it is told.
    saver::Disk& disk = saver::WindowsDisk();
    const std::wstring snapshot =
        saver::RendererSnapshot(disk, saver::WriteSnapshot(disk, Display.Image().Bmp24()));
    const bool elsewhere = snapshot != saver::kUsualSnapshot;
    renderer_.Start(tk::AppPath() + L"\\Velmora.dll", elsewhere ? snapshot : L"");
    watch_.RendererStarted(SecondsNow());

    music::MusicStart(Velmora_BGM(), Velmora_B::Settings, MusicTimers());
}

void Velmora_S::Timer1_Timer() { music::FileTimerTick(Velmora_BGM()); }

void Velmora_S::Timer2_Timer() { music::CdTimerTick(Velmora_BGM(), Velmora_B::Settings, MusicTimers()); }

void Velmora_S::Timer3_Timer() {
    const bool windowFound = FindWindowW(nullptr, velmora::kRendererTitle) != nullptr;
    if (!watch_.ShouldEnd(windowFound, renderer_.Ended(), SecondsNow())) return;
    Timer3.SetEnabled(false);
    Unload();
}

void Velmora_S::Form_QueryUnload(tk::Bool16&, int) {
    music::MusicStop(Velmora_BGM(), Velmora_B::Settings, MusicTimers());
    // Only a run that hid the cursor gives it back.
    if (startup::HidesCursor(tk::CommandLine())) Velmora_B::cursorCount = ShowCursor(TRUE);
    tk::End();
}
