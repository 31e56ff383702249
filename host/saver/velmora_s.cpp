#include "velmora_s.h"

#include "bench/step.h"

#include "host/music/winmm_windows.h"
#include "snapshot.h"
#include "host/startup/command_line.h"
#include "host/startup/velmora_b.h"

namespace {
constexpr wchar_t kRendererTitle[] = L"Velmora_VC";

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
    loadedAt_ = GetTickCount64();
    BENCH_STEP("host_loaded");

    Move(Left(), Top(), tk::ScreenWidth(), tk::ScreenHeight());

    // The saver is not on screen yet, so the picture is the user's desktop. It
    // is copied straight into the file's bytes, which are written as they are.
    saver::ScreenCapture capture;
    capture.Take(ScaleWidth(), ScaleHeight());
    BENCH_STEP("host_captured");

    // The snapshot is complete before the renderer starts. The renderer reads
    // the usual place by itself; any other it is told.
    const auto snapshot = saver::WriteSnapshot(saver::WindowsDisk(), capture.Bytes(), capture.Size());
    BENCH_STEP("host_written");
    const bool elsewhere = snapshot && *snapshot != saver::kUsualSnapshot;
    renderer_ = tk::Shell(tk::AppPath() + L"\\Velmora.dll", 1, elsewhere ? *snapshot : L"");

    music::MusicStart(Velmora_BGM(), Velmora_B::Settings, MusicTimers());
}

void Velmora_S::Timer1_Timer() { music::FileTimerTick(Velmora_BGM()); }

void Velmora_S::Timer2_Timer() { music::CdTimerTick(Velmora_BGM(), Velmora_B::Settings, MusicTimers()); }

void Velmora_S::Timer3_Timer() {
    const bool windowFound = FindWindowW(nullptr, kRendererTitle) != nullptr;
    const bool processEnded = !renderer_ || WaitForSingleObject(renderer_, 0) == WAIT_OBJECT_0;
    const double seconds = double(GetTickCount64() - loadedAt_) / 1000.0;
    if (!watch_.ShouldEnd(windowFound, processEnded, seconds)) return;
    Timer3.SetEnabled(false);
    Unload();
}

void Velmora_S::Form_QueryUnload(tk::Bool16&, int) {
    music::MusicStop(Velmora_BGM(), Velmora_B::Settings, MusicTimers());
    // Only a run that hid the cursor gives it back.
    if (startup::HidesCursor(tk::Command())) Velmora_B::cursorCount = ShowCursor(TRUE);
    tk::End();
}
