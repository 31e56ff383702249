#include <gtest/gtest.h>

#include "host/music/music_hooks.h"
#include "host/music/velmora_bgm.h"
#include "tests/sim/sim_winmm.h"

namespace {

using Log = std::vector<std::string>;

// A saver timer that also notes where in the command log it was switched, and
// how often it was armed (each arming restarts its period).
struct FakeTimer final : music::TimerSwitch {
    explicit FakeTimer(const Log& log) : log(log) {}
    void SetEnabled(bool on) override {
        enabled = on;
        if (on) ++armed;
        if (!on) offAt = log.size();
    }
    bool Enabled() const override { return enabled; }
    const Log& log;
    bool enabled = false;
    int armed = 0;
    std::size_t offAt = std::size_t(-1);
};

struct Saver {
    sim::SimulatedWinmm device;
    music::Velmora_BGM bgm{device};
    FakeTimer fileTimer{device.log}, cdTimer{device.log};
    settings::Record settings;

    music::SaverTimers timers() { return {fileTimer, cdTimer}; }
    void Start() { music::MusicStart(bgm, settings, timers()); }
    void CdTick() {
        if (cdTimer.enabled) music::CdTimerTick(bgm, settings, timers());
    }
    void FileTick() {
        if (fileTimer.enabled) music::FileTimerTick(bgm);
    }
    void Stop() { music::MusicStop(bgm, settings, timers()); }
    // Commands sent since the last call.
    Log Sent() {
        Log out(device.log.begin() + std::ptrdiff_t(seen), device.log.end());
        seen = device.log.size();
        return out;
    }
    std::size_t seen = 0;
};

Saver CdSaver(std::int16_t repeat) {
    Saver s;
    s.settings.musicSource = settings::kMusicCd;
    s.settings.repeatTrack = repeat;
    return s;
}

const Log kQueries = {"status cdaudio current track", "status cdaudio number of tracks",
                      "status cdaudio mode"};

Log Plus(Log a, const Log& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// ---- the command channel ----------------------------------------------------

TEST(MciChannelTest, SendStatusAndPlay) {
    sim::SimulatedWinmm device;
    music::Velmora_BGM bgm(device);
    std::wstring reply;

    EXPECT_EQ(bgm.MciSend(L"", reply), -1);
    EXPECT_EQ(reply, L"コマンド文字列が指定されていません");
    EXPECT_TRUE(device.log.empty()) << "an empty command is not sent";

    const std::wstring notOpen = bgm.MciStatus(L"status cdaudio mode");
    EXPECT_EQ(notOpen, L"Error:263");
    EXPECT_EQ(bgm.mciReply(), L"The specified device is not open or is not recognized by MCI.");
    EXPECT_EQ(bgm.MciStatus(L""), L"Error:-1");

    EXPECT_EQ(bgm.MciSend(L"bogus", reply), 261);
    EXPECT_EQ(reply, L"Error (文字列が取れません)") << "no text for that code";

    device.Control("cd no-disc");
    bgm.CdStart();
    EXPECT_EQ(bgm.MciSend(L"status cdaudio current track", reply), 276);
    EXPECT_EQ(reply, L"デバイスの準備ができていません。") << "the system's own language passes intact";

    device.log.clear();
    bgm.MciPlay(L"cdaudio", L"", L"");
    bgm.MciPlay(L"cdaudio", L"03:00:00:00", L"");
    bgm.MciPlay(L"cdaudio", L"", L"04");
    bgm.MciPlay(L"cdaudio", L"01", L"02");
    EXPECT_EQ(device.log, (Log{"play cdaudio", "play cdaudio from 03:00:00:00", "play cdaudio to 04",
                               "play cdaudio from 01 to 02"}));
}

// ---- music CD ---------------------------------------------------------------

TEST(CdMusicTest, NoDriveOrNoDiscTurnsTheMonitorOffAndNothingIsClosed) {
    for (const char* missing : {"cd none", "cd no-disc"}) {
        SCOPED_TRACE(missing);
        Saver s = CdSaver(0);
        s.device.Control(missing);
        s.Start();
        EXPECT_EQ(s.Sent(), (Log{"open cdaudio", "set cdaudio time format tmsf"}));
        EXPECT_TRUE(s.cdTimer.enabled);
        s.CdTick();
        EXPECT_EQ(s.Sent(), (Log{"status cdaudio current track"}));
        EXPECT_FALSE(s.cdTimer.enabled);
        s.CdTick();
        s.Stop();
        EXPECT_EQ(s.Sent(), Log{}) << "no further step, no stop, no close";
    }
}

TEST(CdMusicTest, WithoutARepeatTrackTheDiscIsRestartedOnlyWhenStopped) {
    Saver s = CdSaver(0);
    s.device.Control("cd tracks 2");
    s.Start();
    s.Sent();
    s.CdTick();
    EXPECT_EQ(s.Sent(), Plus(kQueries, {"play cdaudio"}));
    s.CdTick();
    EXPECT_EQ(s.Sent(), kQueries) << "playing: left alone";

    s.device.Control("cd pause");  // another program paused it
    s.CdTick();
    EXPECT_EQ(s.Sent(), kQueries) << "a paused disc stays paused";

    s.device.cd.mode = "playing";
    s.device.Control("cd next-track");
    s.device.Control("cd next-track");  // past the last track: stopped
    s.CdTick();
    EXPECT_EQ(s.Sent(), Plus(kQueries, {"play cdaudio"}));
    EXPECT_TRUE(s.cdTimer.enabled);
}

TEST(CdMusicTest, ARepeatTrackIsHeldWhenTheDiscMovesOn) {
    Saver s = CdSaver(3);
    s.Start();
    s.Sent();
    const Log back = Plus(kQueries, {"status cdaudio position track 3", "play cdaudio from 03:00:00:00"});
    s.CdTick();
    EXPECT_EQ(s.Sent(), back) << "starts at track 3";
    EXPECT_EQ(s.device.cd.current, 3);
    s.CdTick();
    EXPECT_EQ(s.Sent(), kQueries);

    s.device.Control("cd next-track");  // track 4 begins
    s.CdTick();
    EXPECT_EQ(s.Sent(), back) << "sent back to track 3 at the next step";
    EXPECT_EQ(s.device.cd.current, 3);
}

TEST(CdMusicTest, TheMonitorTimerIsArmedOnceAndKeepsItsPeriod) {
    for (std::int16_t repeat : {0, 3}) {
        SCOPED_TRACE(repeat);
        Saver s = CdSaver(repeat);
        s.Start();
        for (int step = 0; step < 5; ++step) {
            s.CdTick();
            if (step == 2) s.device.Control("cd next-track");  // a step that restarts the disc
        }
        EXPECT_TRUE(s.cdTimer.enabled);
        EXPECT_EQ(s.cdTimer.armed, 1) << "good steps leave the running timer alone";
    }
}

TEST(CdMusicTest, ARepeatTrackBeyondTheDiscIsRejectedEveryStepWhileTheMonitorStaysOn) {
    Saver s = CdSaver(3);
    s.device.Control("cd tracks 2");
    s.Start();
    s.Sent();
    for (int step = 0; step < 3; ++step) {
        s.CdTick();
        EXPECT_EQ(s.Sent(), Plus(kQueries, {"status cdaudio position track 3", "play cdaudio from Error:282"}));
        EXPECT_TRUE(s.cdTimer.enabled);
    }
    EXPECT_EQ(s.device.cd.mode, "stopped") << "silence";
}

TEST(CdMusicTest, ACurrentTrackThatIsNoNumberEndsTheMonitor) {
    // A device answering in another form: the comparison with the track fails.
    struct OddDrive final : music::Winmm {
        sim::SimulatedWinmm inner;
        std::uint32_t SendString(const char* c, char* r, unsigned n) override {
            const std::uint32_t code = inner.SendString(c, r, n);
            if (code == 0 && r && std::string(c) == "status cdaudio current track") std::snprintf(r, n, "two");
            return code;
        }
        bool GetErrorString(std::uint32_t c, char* t, unsigned n) override { return inner.GetErrorString(c, t, n); }
        unsigned WaveOutGetNumDevs() override { return 0; }
        void PlaySoundAsync(const char*, std::uint32_t) override {}
        std::string ToAnsi(const std::wstring& t) override { return inner.ToAnsi(t); }
        std::wstring FromAnsi(const std::string& b) override { return inner.FromAnsi(b); }
    } odd;
    music::Velmora_BGM bgm(odd);
    bgm.CdStart();
    bgm.CdMonitor(3);
    EXPECT_FALSE(bgm.cdMonitorOk);
    bgm.CdMonitor(0);
    EXPECT_TRUE(bgm.cdMonitorOk) << "without a repeat track the number is never compared";
}

TEST(CdMusicTest, ClosingStopsThenClosesTheDevice) {
    Saver s = CdSaver(0);
    s.Start();
    s.CdTick();
    s.Sent();
    s.Stop();
    EXPECT_FALSE(s.cdTimer.enabled);
    EXPECT_EQ(s.cdTimer.offAt, s.seen) << "the timer goes off before the stop command";
    EXPECT_EQ(s.Sent(), (Log{"stop cdaudio", "close cdaudio"}));
    EXPECT_FALSE(s.device.cd.open);
}

// ---- sound file -------------------------------------------------------------

Saver FileSaver(const std::wstring& path) {
    Saver s;
    s.settings.musicSource = settings::kSoundFile;
    s.settings.soundFilePath = path;
    return s;
}

TEST(SoundFileTest, AnMp3LoopsAndStopsCleanly) {
    Saver s = FileSaver(L"D:\\My Music\\song.mp3");
    s.Start();
    EXPECT_EQ(s.Sent(), (Log{"open \"D:\\My Music\\song.mp3\" type MPEGVideo Alias MP3Play", "play MP3Play"}));
    EXPECT_TRUE(s.fileTimer.enabled);
    EXPECT_FALSE(s.cdTimer.enabled);

    s.FileTick();
    EXPECT_EQ(s.Sent(), (Log{"status MP3Play mode"}));
    s.device.Control("mp3 end");
    s.FileTick();
    EXPECT_EQ(s.Sent(), (Log{"status MP3Play mode", "stop MP3Play", "play MP3Play from 0"}));
    EXPECT_EQ(s.device.mpeg.mode, "playing");

    s.Stop();
    EXPECT_FALSE(s.fileTimer.enabled);
    EXPECT_EQ(s.fileTimer.offAt, s.seen) << "the file timer goes off before the stop command";
    EXPECT_EQ(s.Sent(), (Log{"stop MP3Play", "close MP3Play"}));
}

TEST(SoundFileTest, TheEndingDecidesThePlayer) {
    const struct { const wchar_t* path; Log start; bool fileTimer; Log stop; } cases[] = {
        {L"C:\\a.MP3", {"open \"C:\\a.MP3\" type MPEGVideo Alias MP3Play", "play MP3Play"}, true,
         {"stop MP3Play", "close MP3Play"}},
        {L"C:\\a.mp3", {"open \"C:\\a.mp3\" type MPEGVideo Alias MP3Play", "play MP3Play"}, true,
         {"stop MP3Play", "close MP3Play"}},
        {L"C:\\a.wav", {"PlaySound C:\\a.wav 9"}, false, {"PlaySound NULL 0"}},
        {L"C:\\a.Wav", {"PlaySound C:\\a.Wav 9"}, false, {"PlaySound NULL 0"}},
        {L"C:\\a.wma", {}, false, {}},
        {L"C:\\mp3", {"open \"C:\\mp3\" type MPEGVideo Alias MP3Play", "play MP3Play"}, true,
         {"stop MP3Play", "close MP3Play"}},
        {L"wa", {}, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start.size() << " start commands for case " << (&c - cases));
        Saver s = FileSaver(c.path);
        s.Start();
        EXPECT_EQ(s.Sent(), c.start);
        EXPECT_EQ(s.fileTimer.enabled, c.fileTimer);
        s.Stop();
        EXPECT_EQ(s.Sent(), c.stop);
    }
}

TEST(SoundFileTest, NothingPlaysWithoutADeviceOrAFileThatOpens) {
    Saver wav = FileSaver(L"C:\\a.wav");
    wav.device.Control("wave 0");
    wav.Start();
    EXPECT_EQ(wav.Sent(), Log{}) << "no wave output: silence";

    Saver mp3 = FileSaver(L"C:\\a.mp3");
    mp3.device.Control("mpeg open-fails");
    mp3.Start();
    EXPECT_EQ(mp3.Sent(), (Log{"open \"C:\\a.mp3\" type MPEGVideo Alias MP3Play"}));
    mp3.FileTick();  // the alias is not open: the restart fails silently
    EXPECT_EQ(mp3.Sent(), (Log{"status MP3Play mode", "stop MP3Play", "play MP3Play from 0"}));
}

TEST(SoundFileTest, AQuoteInThePathNeverReachesTheOpenCommand) {
    Saver s = FileSaver(L"C:\\a.mp3\" type waveaudio alias x wait \"C:\\b.mp3");
    s.Start();
    s.FileTick();
    s.Stop();
    for (const std::string& command : s.device.log)
        EXPECT_EQ(command.find("open"), std::string::npos) << command;
    EXPECT_FALSE(s.device.mpeg.open);
}

TEST(SoundFileTest, NoMusicChosenLeavesBothTimersOff) {
    for (std::int16_t source : {0, 7}) {
        Saver s = FileSaver(L"C:\\a.mp3");
        s.settings.musicSource = source;
        s.Start();
        s.Stop();
        EXPECT_FALSE(s.fileTimer.enabled);
        EXPECT_FALSE(s.cdTimer.enabled);
        EXPECT_TRUE(s.device.log.empty());
    }
}

}  // namespace
