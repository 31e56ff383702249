#include "host/saver/saver_run.h"

#include "common/step_hooks.h"
#include "common/renderer_arguments.h"
#include "common/shared_names.h"
#include "host/saver/screen_capture.h"

namespace saver {

SaverRun::SaverRun(tk::Program& program, Needs needs)
    : program_(program), needs_(std::move(needs)), music_(*needs_.winmm), window_(program, *this) {}

void SaverRun::Start() {
    if (needs_.hidesCursor) cursorCount_ = ShowCursor(FALSE);
    window_.Load();
}

void SaverRun::Loaded() { StartRun(*this, watch_); }

void SaverRun::WriteSnapshot() {
    // The saver is not on screen yet, so the picture is the user's desktop, on
    // every monitor. It is copied straight into the file's bytes, which are
    // written as they are.
    ScreenCapture capture;
    const bool taken = capture.Take();
    snapshotLeft_ = capture.Left();
    snapshotTop_ = capture.Top();
    hooks::StepReached(contract::step::kHostCaptured);

    // The snapshot is complete before the renderer starts. The renderer reads
    // the usual place by itself; any other it is told, and where on the
    // screen the snapshot's corner lay. Without a picture nothing is written
    // (what earlier runs left still goes) and the renderer is told of none.
    snapshot_ = taken ? saver::WriteSnapshot(*needs_.disk, capture.Bytes(), capture.Size())
                      : saver::WriteSnapshot(*needs_.disk, nullptr, 0);
    hooks::StepReached(contract::step::kHostWritten);
}

void SaverRun::StartRenderer() {
    const velmora::RendererArguments arguments = {RendererSnapshot(snapshot_), snapshotLeft_, snapshotTop_};
    renderer_.Start(needs_.appFolder + L"\\" + velmora::kRendererFile, velmora::RendererCommand(arguments));
}

void SaverRun::StartMusic() { music::MusicStart(music_, needs_.settings, MusicTimers()); }

double SaverRun::SecondsNow() { return double(GetTickCount64()) / 1000.0; }

void SaverRun::KeepFilePlaying() { music::FileTimerTick(music_); }

void SaverRun::WatchCd() { music::CdTimerTick(music_, needs_.settings, MusicTimers()); }

void SaverRun::WatchRenderer() {
    const bool windowFound = FindWindowW(nullptr, velmora::kRendererTitle) != nullptr;
    if (!watch_.ShouldEnd(windowFound, renderer_.Ended(), SecondsNow())) return;
    window_.rendererWatchTimer.SetEnabled(false);
    window_.Unload();
}

void SaverRun::Closing() {
    music::MusicStop(music_, needs_.settings, MusicTimers());
    // The picture of the user's desktop lives only as long as the run, however it ends.
    RemoveSnapshot(*needs_.disk, snapshot_);
    // Only a run that hid the cursor gives it back.
    if (needs_.hidesCursor) cursorCount_ = ShowCursor(TRUE);
    program_.End();
}

}  // namespace saver
