#include "velmora_s.h"

#include "bench/step.h"
#include "common/renderer_arguments.h"
#include "common/shared_names.h"
#include "host/music/winmm_windows.h"
#include "screen_capture.h"
#include "snapshot.h"
#include "host/startup/command_line.h"
#include "host/startup/velmora_b.h"

namespace {
// The host's one music module (Velmora_BGM), on the real winmm.
music::Velmora_BGM& Music() {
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
    BENCH_STEP("host_loaded");
    Move(Left(), Top(), tk::ScreenWidth(), tk::ScreenHeight());
    saver::StartRun(*this, watch_);
}

void Velmora_S::WriteSnapshot() {
    // The saver is not on screen yet, so the picture is the user's desktop, on
    // every monitor. It is copied straight into the file's bytes, which are
    // written as they are.
    saver::ScreenCapture capture;
    const bool taken = capture.Take();
    snapshotLeft_ = capture.Left();
    snapshotTop_ = capture.Top();
    BENCH_STEP("host_captured");

    // The snapshot is complete before the renderer starts. The renderer reads
    // the usual place by itself; any other it is told, and where on the
    // screen the snapshot's corner lay. Without a picture nothing is written
    // (what earlier runs left still goes) and the renderer is told of none.
    saver::Disk& disk = saver::WindowsDisk();
    snapshot_ = taken ? saver::WriteSnapshot(disk, capture.Bytes(), capture.Size())
                      : saver::WriteSnapshot(disk, nullptr, 0);
    BENCH_STEP("host_written");
}

void Velmora_S::StartRenderer() {
    const velmora::RendererArguments arguments = {saver::RendererSnapshot(snapshot_), snapshotLeft_, snapshotTop_};
    renderer_.Start(tk::AppPath() + L"\\Velmora.dll", velmora::RendererCommand(arguments));
}

void Velmora_S::StartMusic() { music::MusicStart(Music(), Velmora_B::Settings, MusicTimers()); }

double Velmora_S::SecondsNow() { return double(GetTickCount64()) / 1000.0; }

void Velmora_S::Timer1_Timer() { music::FileTimerTick(Music()); }

void Velmora_S::Timer2_Timer() { music::CdTimerTick(Music(), Velmora_B::Settings, MusicTimers()); }

void Velmora_S::Timer3_Timer() {
    const bool windowFound = FindWindowW(nullptr, velmora::kRendererTitle) != nullptr;
    if (!watch_.ShouldEnd(windowFound, renderer_.Ended(), SecondsNow())) return;
    Timer3.SetEnabled(false);
    Unload();
}

void Velmora_S::Form_QueryUnload(tk::Bool16&, int) {
    music::MusicStop(Music(), Velmora_B::Settings, MusicTimers());
    // The picture of the user's desktop lives only as long as the run, however it ends.
    saver::RemoveSnapshot(saver::WindowsDisk(), snapshot_);
    // Only a run that hid the cursor gives it back.
    if (startup::HidesCursor(tk::CommandLine())) Velmora_B::cursorCount = ShowCursor(TRUE);
    tk::End();
}
