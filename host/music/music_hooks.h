// The music steps of the saver window: what starts at its load, what each
// music timer tick does, and what stops at its close. The CD steps come
// before the sound-file steps every time.
#pragma once

#include "host/settings/settings_rule.h"
#include "host/music/velmora_bgm.h"

namespace music {

// A timer of the saver window, as the music steps switch it.
class TimerSwitch {
public:
    virtual ~TimerSwitch() = default;
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool Enabled() const = 0;
};

struct SaverTimers {
    TimerSwitch& fileTimer;  // 1000 ms: keeps an MP3 playing
    TimerSwitch& cdTimer;    // 200 ms: the CD monitor
};

void MusicStart(Velmora_BGM& bgm, const settings::Record& settings, SaverTimers timers);
void CdTimerTick(Velmora_BGM& bgm, const settings::Record& settings, SaverTimers timers);
void FileTimerTick(Velmora_BGM& bgm);
void MusicStop(Velmora_BGM& bgm, const settings::Record& settings, SaverTimers timers);

}  // namespace music
