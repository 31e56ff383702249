"""Saver runs with background music under Wine.

This machine has no CD drive and no sound output. Each music source is run
once on those real (absent) devices, to show that the real binary starts and
ends cleanly with them; then with the simulated devices of a stand-in
winmm.dll beside the host, to check the commands and their order.
"""

import pytest

from wine_driver import SIMULATED, Simulator, end_run, saver_run, save_settings, sound_file


def music_run(wine, source, repeat, path="", control=()):
    """A saver run on the simulated devices, told `control` first (such as
    "cd tracks 5"), with these settings; the simulator and the host."""
    sim = Simulator(wine, *control)
    save_settings(wine, source, repeat, path)
    return sim, saver_run(wine, env=SIMULATED)


# What each source's timer or start finds missing on this machine, as the log says it.
@pytest.mark.parametrize("source,name,failed", [
    (1, "", "status cdaudio current track: "),  # the CD monitor's first tick
    (2, "song.mp3", "status MP3Play mode: "),      # a keep-playing tick
    (2, "chime.wav", "find a wave output device"),
], ids=["music CD", "MP3", "WAV"])
def test_each_music_source_runs_and_ends_cleanly_on_the_real_devices(wine, source, name, failed):
    save_settings(wine, source, 0, sound_file(wine, name) if name else "")
    host = saver_run(wine)
    wine.prefix.wait_trace(failed)
    assert host.running(), "the run goes on without its music"
    end_run(wine, host)


@pytest.mark.win32
def test_cd_with_a_repeat_track_is_held_on_it_and_closed_at_the_end(wine):
    sim, host = music_run(wine, 1, 3, control=["cd tracks 5"])
    sim.wait_for("play cdaudio from 03:00:00:00")
    sim.say("cd next-track")  # track 4 begins
    sim.wait_for("play cdaudio from 03:00:00:00", count=2)
    end_run(wine, host)
    assert sim.actions() == ["open cdaudio", "set cdaudio time format tmsf",
                             "play cdaudio from 03:00:00:00", "play cdaudio from 03:00:00:00",
                             "stop cdaudio", "close cdaudio"]
    assert sim.log()[2:5] == ["status cdaudio current track", "status cdaudio number of tracks",
                              "status cdaudio mode"]


@pytest.mark.win32
def test_no_cd_drive_stops_the_monitor_and_nothing_is_closed(wine):
    sim, host = music_run(wine, 1, 0, control=["cd none"])
    sim.wait_for("status cdaudio current track")
    end_run(wine, host)
    assert sim.log() == ["open cdaudio", "set cdaudio time format tmsf",
                         "status cdaudio current track"]


@pytest.mark.win32
def test_an_mp3_with_spaces_in_its_path_loops_and_stops(wine):
    path = sound_file(wine, "My Song.mp3")
    sim, host = music_run(wine, 2, 0, path)
    sim.wait_for("status MP3Play mode")
    sim.say("mp3 end")
    sim.wait_for("play MP3Play from 0")
    end_run(wine, host)
    actions = sim.actions()
    assert actions[:2] == [f'open "{path}" type MPEGVideo Alias MP3Play', "play MP3Play"]
    assert actions[2:4] == ["stop MP3Play", "play MP3Play from 0"]
    assert actions[-2:] == ["stop MP3Play", "close MP3Play"]


@pytest.mark.win32
def test_a_lower_case_wav_loops_through_the_sound_player(wine):
    path = sound_file(wine, "chime.wav")
    sim, host = music_run(wine, 2, 0, path, control=["wave 1"])
    sim.wait_for(f"PlaySound {path} 9")
    end_run(wine, host)
    assert sim.log() == [f"PlaySound {path} 9", "PlaySound NULL 0"]
