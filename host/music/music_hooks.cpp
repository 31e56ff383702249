#include "host/music/music_hooks.h"

namespace music {

void MusicStart(Velmora_BGM& bgm, const settings::Record& settings, SaverTimers timers) {
    if (settings.musicSource == settings::kMusicCd) {
        bgm.CdStart();
        timers.cdTimer.SetEnabled(true);
    }
    if (settings.musicSource == settings::kSoundFile) {
        const FileKind kind = KindOf(settings.soundFilePath);
        if (kind == FileKind::Wav) bgm.WavStart(settings.soundFilePath);
        if (kind == FileKind::Mp3) {
            bgm.Mp3Start(settings.soundFilePath);
            timers.fileTimer.SetEnabled(true);
        }
    }
}

void CdTimerTick(Velmora_BGM& bgm, const settings::Record& settings, SaverTimers timers) {
    bgm.CdMonitor(settings.repeatTrack);
    // After a failed step the monitor stays off for the rest of the run. A good
    // step leaves the timer running: arming it again would restart its period
    // and the steps would drift by the time each one takes.
    if (!bgm.cdMonitorOk) timers.cdTimer.SetEnabled(false);
}

void FileTimerTick(Velmora_BGM& bgm) { bgm.Mp3KeepPlaying(); }

void MusicStop(Velmora_BGM& bgm, const settings::Record& settings, SaverTimers timers) {
    // A CD whose monitor has switched itself off is left as it is.
    if (timers.cdTimer.Enabled()) {
        timers.cdTimer.SetEnabled(false);
        bgm.CdStop();
    }
    if (settings.musicSource == settings::kSoundFile) {
        const FileKind kind = KindOf(settings.soundFilePath);
        if (kind == FileKind::Wav) bgm.WavStop();
        if (kind == FileKind::Mp3) {
            // Off first, so that no tick can restart the file after it stops.
            timers.fileTimer.SetEnabled(false);
            bgm.Mp3Stop();
        }
    }
}

}  // namespace music
