"""The saver on screens of other sizes and on two monitors: while the effect
runs none of the live desktop shows, the effect is centred on the primary
monitor, the snapshot is the primary's picture, and Escape ends everything."""

import re
import shutil
import subprocess
import time

import pytest

from contract import BENCH_LOG, BENCH_REPORTED_HZ, BENCH_SECONDS, BENCH_VBLANK_HZ, INTERVAL, RUNNING
from names import BENCH_RENDERER_FILE, HOST_FILE, RENDERER, RENDERER_FILE, SCREEN_CLASS, SNAPSHOT
from test_trace import WAYS_OF_DYING
from wine_driver import (DESKTOP, OTHER_DESKTOPS, PRIMARY_DESKTOP, RELAYED, ZERO_CHANNEL, DriverError, TwoMonitorScreen,
                         XScreen, bmptool, end_run, lit_frame, picture_pixel, record_calls, relayed_calls,
                         save_docs_picture, saver_run, take_keyboard, wait_until, write_picture)


def covered_shots(screen, areas, count=6):
    """Screenshots with the squares grown on the first area (the primary
    monitor), the first one as soon as no pixel of the areas shows the
    desktop; the others must show none of it either."""
    def covered(shot):
        return all(shot.count_colour(DESKTOP, *area) == 0 for area in areas)

    def grab():
        shot = lit_frame(screen, area=areas[0])
        return shot if covered(shot) else None

    first = wait_until(grab, 30, interval=0.5, what="the desktop to be covered")
    shots = [first] + [lit_frame(screen, area=areas[0]) for _ in range(count - 1)]
    for i, shot in enumerate(shots):
        for area in areas:
            assert shot.count_colour(DESKTOP, *area) == 0, f"desktop visible in {area}, shot {i}"
    return shots


# A frame tells where the effect is centred when the part of it that every
# layer lights is smaller than this share of each side of the area; a few
# such frames are looked at. Sampled every STEP pixels.
TELLING_SIDE = 0.1
TELLING_FRAMES = 3
STEP = 2


def assert_centred(screen, area):
    """The effect is centred on the area (left, top, width, height), which
    shows a one-colour desktop. Every layer is a square about the view's
    centre and the layers add up, so the brightest pixels are those that
    every layer lit there covers: a part about the view's centre, whatever the
    tilts, tints and sizes. In every frame that part must hold the area's
    centre. Frames are looked at until a few have it small (a layer started
    anew), small enough that a scene centred a tenth of a side away could not
    hold the centre."""
    left, top, width, height = area
    x, y = left + width / 2, top + height / 2
    seen = []

    def told():
        x0, y0, x1, y1 = screen.screenshot().brightest(*area, step=STEP)
        seen.append((x0, y0, x1 - x0, y1 - y0))
        assert x0 - STEP <= x <= x1 + STEP and y0 - STEP <= y <= y1 + STEP, \
            f"the brightest part of {area} (left, top, width, height) misses its centre: {seen}"
        return sum(w < TELLING_SIDE * width and h < TELLING_SIDE * height for _, _, w, h in seen) >= TELLING_FRAMES

    try:
        wait_until(told, 60, interval=0.2, what=f"{TELLING_FRAMES} frames that tell the centre of {area}")
    except DriverError as e:
        raise DriverError(f"{e}; the brightest parts seen: {seen}") from None


def wait_uncovered(screen, areas):
    """Once everything has ended, the desktop shows whole again."""
    wait_until(lambda: all(screen.screenshot().count_colour(DESKTOP, *a) == a[2] * a[3]
                           for a in areas), 15, interval=0.5, what="the desktop to show again")


def assert_always_on_top(wine, areas):
    """Every monitor's area (root coordinates, the primary's first) is covered
    by a window of the renderer, and every window of the renderer that shows
    is always on top, so that on Windows no taskbar or always-on-top window
    shows through. Read from the windows' style: Wine draws OpenGL above all."""
    def windows():
        rc, lines = wine.helper_output("on-top", RENDERER_FILE)
        assert rc == 0, lines
        return [(tuple(int(v) for v in line.split()[:4]), line.split()[4] == "1") for line in lines]

    # Windows' coordinates have the primary's corner at 0, 0.
    left, top = areas[0][:2]
    wanted = [(x - left, y - top, w, h) for x, y, w, h in areas]

    def covering():
        found = windows()
        places = [place for place, _ in found]
        return found if all(area in places for area in wanted) else None

    found = wait_until(covering, 10, interval=0.5, what=f"a window of the renderer on each of {wanted}")
    below = [place for place, on_top in found if not on_top]
    assert not below, f"windows of the renderer that are not always on top: {below} (all: {found})"


@pytest.mark.win32
@pytest.mark.parametrize("width,height", [(800, 600), (1366, 768), (1920, 1080)])
def test_saver_hides_the_whole_screen(own, width, height):
    screen = XScreen(width, height)
    wine = own.session(screen)
    screen.fill_desktop(DESKTOP)
    whole = (0, 0, width, height)

    host = saver_run(wine)
    assert screen.geometry(screen.wait_window(RENDERER)) == whole
    covered_shots(screen, [whole])
    assert_centred(screen, whole)
    # The snapshot is the screen as it was, at its own size.
    snapshot = wine.prefix.unix_path(SNAPSHOT)
    assert bmptool("info", snapshot).stdout.split() == [str(width), str(height)]
    assert picture_pixel(snapshot, width - 1, height - 1) == DESKTOP
    assert_always_on_top(wine, [whole])

    end_run(wine, host)
    wait_uncovered(screen, [whole])


def two_monitors(own, place, primary=(1024, 768), second=(800, 600)):
    """A screen of two monitors, the second placed beside the primary, with the
    test's session on it: the screen, the session and both monitors' areas."""
    screen = TwoMonitorScreen(own.workdir, primary=primary, second=second, place=place)
    wine = own.session(screen)
    monitors = screen.monitors()
    return screen, wine, monitors["DUMMY0"], monitors["DUMMY1"]


def paint_desktops(screen, workdir, areas_and_colours):
    """Sets the root picture: each monitor's area in its own colour, the rest black."""
    root = screen.geometry("-root")
    picture = workdir / "desktops.png"
    command = ["convert", "-size", "%dx%d" % root[2:], "xc:black"]
    for (left, top, width, height), rgb in areas_and_colours:
        command += ["-fill", "#%02x%02x%02x" % rgb,
                    "-draw", f"rectangle {left},{top} {left + width - 1},{top + height - 1}"]
    subprocess.run(command + [str(picture)], check=True, timeout=60)
    screen.show_desktop_picture(picture)


def assert_own_pictures(shots, areas_and_colours):
    """Every lit pixel of a monitor keeps its desktop's zero channel at zero,
    and none shows any desktop's colour."""
    for i, shot in enumerate(shots):
        for area, rgb in areas_and_colours:
            zero = ZERO_CHANNEL[rgb]
            lit = shot.lit(*area, step=3)
            assert len(lit) > 100, f"nothing lit in {area}, shot {i}"
            wrong = sum(1 for p in lit if p[zero] != 0)
            assert wrong == 0, f"{wrong} of {len(lit)} lit pixels in {area} are not of its picture, shot {i}"
            for _, other in areas_and_colours:
                assert shot.count_colour(other, *area) == 0, f"desktop {other} visible in {area}, shot {i}"


def own_pictures_now(screen, areas_and_colours):
    """Whether a screenshot now shows every monitor its own picture."""
    try:
        assert_own_pictures(own_picture_shots(screen, areas_and_colours, count=1), areas_and_colours)
        return True
    except AssertionError:
        return False


def own_picture_shots(screen, areas_and_colours, count=4):
    """Screenshots once every monitor is lit and no desktop shows anywhere."""
    areas = [a for a, _ in areas_and_colours]

    def grab():
        shot = screen.screenshot()
        for area in areas:
            if len(shot.lit(*area, step=3)) < 300:
                return None
            if any(shot.count_colour(rgb, *area) for _, rgb in areas_and_colours):
                return None
        return shot

    first = wait_until(grab, 30, interval=0.5, what="every monitor to show its effect")
    return [first] + [wait_until(grab, 10, interval=0.3, what="a lit frame") for _ in range(count - 1)]


def assert_snapshot_holds(wine, screen, areas_and_colours):
    """The snapshot is the whole virtual screen, each monitor at its place."""
    snapshot = wine.prefix.unix_path(SNAPSHOT)
    root = screen.geometry("-root")
    assert bmptool("info", snapshot).stdout.split() == [str(root[2]), str(root[3])]
    for (left, top, width, height), rgb in areas_and_colours:
        for x, y in [(left + 5, top + 5), (left + width - 6, top + height - 6)]:
            assert picture_pixel(snapshot, x, y) == rgb, (x, y)


@pytest.mark.win32
@pytest.mark.parametrize("place", ["--left-of", "--above"])
def test_every_monitor_shows_the_effect_of_its_own_picture(own, place):
    # The second monitor lies at negative Windows coordinates, left of or above the primary.
    screen, wine, primary, second = two_monitors(own, place)
    assert primary[0] + primary[1] > 0, "the second monitor is not left of or above the primary"
    desktops = [(primary, PRIMARY_DESKTOP), (second, OTHER_DESKTOPS[0])]
    paint_desktops(screen, own.workdir, desktops)

    host = saver_run(wine)
    assert screen.geometry(screen.wait_window(RENDERER)) == primary
    shots = own_picture_shots(screen, desktops)
    assert_own_pictures(shots, desktops)
    for area in (primary, second):
        assert_centred(screen, area)
    assert_snapshot_holds(wine, screen, desktops)
    assert_always_on_top(wine, [primary, second])

    # A click on the second monitor leaves the keys with the effect: Escape still ends it.
    screen.xdotool("mousemove", str(second[0] + 100), str(second[1] + 100), "click", "1")
    screen.escape_window(RENDERER, activate=False)
    assert host.wait(10) == 0
    assert not wine.prefix.unix_path(SNAPSHOT).exists(), "the desktop's picture outlived the run"


def test_three_monitors_of_different_sizes_each_show_their_own(own):
    screen = TwoMonitorScreen(own.workdir, primary=(1024, 768), second=(800, 600), place="--left-of",
                              more=[((1280, 1024), "--right-of")])
    wine = own.session(screen)
    monitors = screen.monitors()
    areas = [monitors["DUMMY0"], monitors["DUMMY1"], monitors["DUMMY2"]]
    desktops = list(zip(areas, [PRIMARY_DESKTOP, *OTHER_DESKTOPS]))
    paint_desktops(screen, own.workdir, desktops)

    host = saver_run(wine)
    shots = own_picture_shots(screen, desktops)
    assert_own_pictures(shots, desktops)
    assert_snapshot_holds(wine, screen, desktops)
    # The part of the root that no monitor shows stays black in the snapshot.
    snapshot = wine.prefix.unix_path(SNAPSHOT)
    assert picture_pixel(snapshot, areas[1][0] + 5, areas[1][3] + 50) == (0, 0, 0)

    # Escape pressed while the pointer is on the third monitor.
    screen.xdotool("mousemove", str(areas[2][0] + 200), str(areas[2][1] + 200))
    end_run(wine, host)


def covered_two_monitor_run(own, place):
    """A saver run on a primary of 1024 x 768 and a second monitor of 800 x 600
    placed beside it, once both are covered: its screen, session and host."""
    screen = TwoMonitorScreen(own.workdir, primary=(1024, 768), second=(800, 600), place=place)
    wine = own.session(screen)
    screen.fill_desktop(DESKTOP)
    host = saver_run(wine)
    monitors = screen.monitors()
    covered_shots(screen, [monitors["DUMMY0"], monitors["DUMMY1"]], count=2)
    return screen, wine, host


@pytest.mark.alone  # the new monitor's cover is looked at when its time is up
def test_monitors_switched_on_and_off_during_a_run_are_followed(own):
    # All at positive coordinates: this Wine misplaces every window once the
    # virtual screen's corner moves (a monitor left of the primary switched
    # off), whatever the program does.
    screen, wine, host = covered_two_monitor_run(own, "--right-of")

    # A third monitor switched on, as a laptop docked: covered (effect or black)
    # within two seconds. Looked at then, not before: the server may not have
    # shown the desktop there yet.
    screen.switch_on("DUMMY2", (1280, 1024), "--below")
    third = screen.monitors()["DUMMY2"]
    time.sleep(2)
    assert screen.screenshot().count_colour(DESKTOP, *third) == 0, "the new monitor shows the live desktop"
    monitors = screen.monitors()
    assert_always_on_top(wine, [monitors["DUMMY0"], monitors["DUMMY1"], third])

    # The second switched off: no window of the effect's is left beyond the remaining screen.
    screen.switch_off("DUMMY1")
    root = screen.geometry("-root")

    def inside():
        # A window found may go before its place is read: the gone monitor's.
        places = [g for g in map(screen.geometry, screen.program_windows("velmora.dll")) if g]
        return places and all(0 <= x and 0 <= y and x + w <= root[2] and y + h <= root[3] for x, y, w, h in places)

    wait_until(inside, 10, interval=0.5, what="the windows to keep within the screen")
    monitors = screen.monitors()
    covered_shots(screen, [monitors["DUMMY0"], monitors["DUMMY2"]], count=2)
    end_run(wine, host)


def in_own_places(screen, primary, others):
    """The effect's window exactly on the primary, and a window of the
    renderer's exactly on each other monitor."""
    effect = screen.find_windows(RENDERER)
    if not effect or screen.geometry(effect[0]) != primary:
        return False
    places = [screen.geometry(w) for w in screen.program_windows("velmora.dll")]
    return all(area in places for area in others)


def test_a_monitor_moved_across_the_primary_is_covered_again_in_its_place(own):
    # From left of the primary to its right: the virtual screen's corner
    # moves, and the system moves the renderer's windows by itself.
    screen, wine, host = covered_two_monitor_run(own, "--left-of")

    screen.move("DUMMY1", "--right-of")
    monitors = screen.monitors()
    primary, second = monitors["DUMMY0"], monitors["DUMMY1"]
    assert second[0] == primary[0] + primary[2], monitors
    wait_until(lambda: in_own_places(screen, primary, [second]), 10, interval=0.5,
               what="every monitor to be covered by its own window")
    covered_shots(screen, [primary, second], count=3)
    assert in_own_places(screen, primary, [second])
    end_run(wine, host)


def test_the_primary_switched_off_leaves_the_other_monitor_its_own_picture(own):
    screen, wine, primary, second = two_monitors(own, "--right-of")
    desktops = [(primary, PRIMARY_DESKTOP), (second, OTHER_DESKTOPS[0])]
    paint_desktops(screen, own.workdir, desktops)
    host = saver_run(wine)
    assert_own_pictures(own_picture_shots(screen, desktops), desktops)

    # The other monitor becomes the primary; the effect's window goes there,
    # and the monitor goes on showing the effect of its own picture.
    screen.switch_off("DUMMY0")
    left = screen.monitors()["DUMMY1"]
    remaining = [(left, OTHER_DESKTOPS[0])]
    paint_desktops(screen, own.workdir, remaining)
    wait_until(lambda: in_own_places(screen, left, []), 10, interval=0.5,
               what="the effect's window to cover the new primary")
    # The system puts the window there by itself at once; the renderer
    # follows at its next look at the monitors, within a second.
    wait_until(lambda: own_pictures_now(screen, remaining), 5, interval=0.5,
               what="the new primary to show its own picture")
    assert_own_pictures(own_picture_shots(screen, remaining), remaining)
    end_run(wine, host)


def test_the_effect_of_a_desktop_picture_fills_the_screen(own):
    """The whole screen as the README shows it. No two runs draw the same
    frame, so the README's picture is redrawn only when it is missing or
    VELMORA_DOCS=1 asks for it."""
    screen = XScreen(1920, 1080)
    wine = own.session(screen)
    desktop = own.workdir / "desktop.bmp"
    write_picture(desktop, 1920, 1080, "sample")
    screen.show_desktop_picture(desktop)

    host = saver_run(wine)
    snapshot = wine.prefix.unix_path(SNAPSHOT)
    for x, y in [(10, 10), (1900, 1070), (600, 400), (1300, 700)]:
        assert picture_pixel(snapshot, x, y) == picture_pixel(desktop, x, y), (x, y)
    shot_file = own.workdir / "effect.png"
    lit_frame(screen, min_lit=150000, save_as=shot_file)
    save_docs_picture("effect.png", [[(shot_file, None)]], scale=1 / 3, smooth=True)
    end_run(wine, host)


def test_a_desktop_picture_across_two_monitors_is_photographed_whole_and_shown_on_both(own):
    """The README's two-monitor picture, redrawn like the one-monitor picture."""
    screen, wine, primary, second = two_monitors(own, "--right-of", (1920, 1080), (1280, 1024))
    root = screen.geometry("-root")
    desktop = own.workdir / "desktop.bmp"
    write_picture(desktop, root[2], root[3], "sample")
    screen.show_desktop_picture(desktop)

    host = saver_run(wine)
    snapshot = wine.prefix.unix_path(SNAPSHOT)
    for left, top, width, height in (primary, second):
        for x, y in [(left + 10, top + 10), (left + width - 11, top + height - 11), (left + width // 3, top + height // 2)]:
            assert picture_pixel(snapshot, x, y) == picture_pixel(desktop, x, y), (x, y)
    shot_file = own.workdir / "effect-two-monitors.png"

    def both_lit():
        shot = screen.screenshot(save_as=shot_file)
        return all(4 * len(shot.lit(*area, step=2)) >= 150000
                   for area in (primary, second))

    wait_until(both_lit, 30, interval=0.3, what="both monitors to show their effect")
    # Each monitor as it shows, without what lies outside them in the root.
    crops = ["%dx%d+%d+%d" % (w, h, x, y) for x, y, w, h in (primary, second)]
    save_docs_picture("effect-two-monitors.png", [[(shot_file, crop) for crop in crops]], scale=1 / 4,
                      smooth=True)
    end_run(wine, host)


@pytest.mark.parametrize("monitors,how", [(1, "Escape"), (1, "WM_CLOSE"), (2, "Escape")])
def test_a_screen_without_opengl_is_covered_in_black_and_the_run_ends_as_always(own, monitors, how):
    # Without GLX no pixel format can be chosen: every monitor is hidden all the same.
    no_glx = ("-extension", "GLX")
    if monitors == 1:
        screen = XScreen(1024, 768, server_args=no_glx)
        areas = [(0, 0, 1024, 768)]
    else:
        screen = TwoMonitorScreen(own.workdir, place="--right-of", server_args=no_glx)
        areas = [screen.monitors()["DUMMY0"], screen.monitors()["DUMMY1"]]
    wine = own.session(screen)
    screen.fill_desktop(DESKTOP)

    host = saver_run(wine)
    assert screen.geometry(screen.wait_window(RENDERER)) == areas[0]

    def black():
        shot = screen.screenshot()
        return all(shot.count_colour((0, 0, 0), *a) == a[2] * a[3] for a in areas)

    wait_until(black, 15, interval=0.5, what="every monitor to turn black")
    time.sleep(1)
    assert black(), "the black cover did not stay"
    assert_always_on_top(wine, areas)
    assert not screen.find_windows("Fatal Blow")
    # The step that failed, with its own code: Wine sets none for it.
    assert "choose a pixel format: 0" in wine.prefix.wait_trace("pixel format")
    assert not any("effect's window" in line for line in wine.prefix.trace())

    if how == "Escape":
        end_run(wine, host)
    else:
        assert wine.helper("close", RENDERER) == 0
        assert host.wait(15) == 0
    wait_uncovered(screen, areas)


def test_every_window_drawn_on_has_the_swap_interval_of_its_place(own):
    """The effect's own window waits for the display's blank (simulated by the
    renderer's benchmark build, which tells each window's interval as it is set)
    and every other monitor's window swaps at once, also one opened for a
    monitor switched on during the run: the interval belongs to the window."""
    screen, wine, primary, second = two_monitors(own, "--right-of")
    install = wine.install(HOST_FILE)
    shutil.copy2(wine.bin / BENCH_RENDERER_FILE, install / RENDERER_FILE)
    log = r"C:\Velmora\bench.log"
    host = wine.start(install / HOST_FILE, "/s",
                      env={BENCH_LOG: log, BENCH_SECONDS: "600",
                           BENCH_VBLANK_HZ: "60", BENCH_REPORTED_HZ: "60"})
    screen.wait_window(RENDERER, timeout=30)
    screen.switch_on("DUMMY2", (1280, 1024), "--below")
    areas = [primary, second, screen.monitors()["DUMMY2"]]
    wanted = [(x - primary[0], y - primary[1], w, h) for x, y, w, h in areas]

    def intervals():
        """{place: the interval last set on the window there}, once every monitor's window has one."""
        rc, lines = wine.helper_output("on-top", RENDERER_FILE)
        assert rc == 0, lines
        windows = {line.split()[5]: tuple(int(v) for v in line.split()[:4]) for line in lines}
        set_on = {}
        for line in wine.prefix.unix_path(log).read_text().replace("\r", "").splitlines():
            if line.startswith(INTERVAL + " ") and line.split()[1] in windows:
                set_on[windows[line.split()[1]]] = int(line.split()[2])
        return set_on if all(place in set_on for place in wanted) else None

    set_on = wait_until(intervals, 15, interval=0.5, what=f"a swap interval set on the window of each of {wanted}")
    assert [set_on[place] for place in wanted] == [1, 0, 0], set_on
    end_run(wine, host)


def click(screen, area):
    """A click of the left button in an area, away from its centre."""
    left, top, width, height = area
    screen.xdotool("mousemove", str(left + width * 3 // 4), str(top + height * 3 // 4), "click", "1")


def window_on(wine, area):
    """The handle of the renderer's window on an area given in Windows' coordinates."""
    rc, lines = wine.helper_output("on-top", RENDERER_FILE)
    return next(line.split()[5] for line in lines if tuple(int(v) for v in line.split()[:4]) == area)


# A click on the effect's own window, on the other monitor's window, and the
# other monitor's window asked whether a click activates it as the system
# asks (this window manager gives the keyboard to the effect's window by
# itself when a window that takes none is clicked; Windows does not).
CLICKS = {
    "on the primary": lambda wine, primary, second: click(wine.screen, primary),
    "on the second monitor": lambda wine, primary, second: click(wine.screen, second),
    "asked of the second monitor's window":
        lambda wine, primary, second: wine.helper_output(
            "mouse-activate", window_on(wine, (second[0] - primary[0], second[1] - primary[1], *second[2:])))[1],
}


@pytest.mark.parametrize("how", CLICKS.values(), ids=CLICKS.keys())
def test_a_click_on_the_saver_gives_it_the_keyboard_and_leaves_the_run_going(own, how):
    # Another program's window has the keyboard, as one run as administrator
    # would, whose keys this program cannot read: a click anywhere on the
    # saver takes the keyboard back for the effect's window.
    screen, wine, primary, second = two_monitors(own, "--right-of")
    host = saver_run(wine)
    take_keyboard(wine)
    answer = how(wine, primary, second)
    if answer is not None:
        assert answer == ["answer 3"], "the other monitor's window itself is never activated (MA_NOACTIVATE)"

    def foreground():
        rc, lines = wine.helper_output("foreground")
        return lines == [RENDERER]

    wait_until(foreground, 5, interval=0.2, what="the effect's window to take the keyboard")
    time.sleep(1)
    assert host.running() and screen.find_windows(RENDERER), "the click does not end the run"
    end_run(wine, host)


ON_TOP = "vtest on top"
# A window of the renderer's made, its extended style and class, as Wine's relay trace shows the call.
OUR_WINDOW_MADE = re.compile(r'CreateWindowExW\(([0-9a-f]+),[0-9a-f]+ L"(' + re.escape(RENDERER) + r'[^"]*)"')


def stacked_above(wine, areas):
    """The renderer's windows (place: "above" or "below" the other program's
    always-on-top window) once one covers each area, else None."""
    rc, lines = wine.helper_output("above", RENDERER_FILE, ON_TOP)
    assert rc == 0, lines
    found = {tuple(int(v) for v in line.split()[:4]): line.split()[4] for line in lines}
    return found if all(area in found for area in areas) else None


def test_a_window_made_always_on_top_during_the_run_stays_below_the_saver(own):
    """Wine keeps the system's order of windows, though it draws OpenGL above
    all: another program's window made always on top after the saver started
    comes below every window of the renderer within a second, also after a
    monitor is switched on; and each of them is made always on top."""
    screen, wine, primary, second = two_monitors(own, "--right-of")
    record_calls(wine, "user32.CreateWindowExW")
    wine.install(HOST_FILE, RENDERER_FILE)
    host = wine.start(wine.install_dir / HOST_FILE, "/s", debug=RELAYED)
    screen.wait_window(RENDERER)
    assert_always_on_top(wine, [primary, second])

    def in_windows(*areas):  # Windows' coordinates have the primary's corner at 0, 0
        return [(x - primary[0], y - primary[1], w, h) for x, y, w, h in areas]

    def all_above(areas):
        found = stacked_above(wine, areas)
        return found if found and set(found.values()) == {"above"} else None

    other = wine.start_helper("topmost", ON_TOP, talk=True)
    assert other.line() == "shown"
    shown = time.monotonic()
    wait_until(lambda: all_above(in_windows(primary, second)), 1, interval=0.1,
               what="every window of the renderer to stand above the other program's")
    print(f"above it {time.monotonic() - shown:.2f} s after it showed")

    # A monitor switched on: its window opens at the renderer's next look, the others are placed again.
    screen.switch_on("DUMMY2", (1280, 1024), "--below")
    switched = time.monotonic()
    third = screen.monitors()["DUMMY2"]
    wait_until(lambda: all_above(in_windows(primary, second, third)), 2, interval=0.1,
               what="every window of the renderer, the new monitor's too, to stand above the other program's")
    print(f"all above {time.monotonic() - switched:.2f} s after the monitor was switched on")
    end_run(wine, host)
    other.kill()

    made = [m.groups() for m in (OUR_WINDOW_MADE.search(call) for pid, thread, call in relayed_calls(host)) if m]
    assert sum(1 for style, kind in made if kind == SCREEN_CLASS) >= 2, made
    assert [(int(style, 16) & 0x8, kind) for style, kind in made] == [(0x8, kind) for style, kind in made], \
        f"every window of the renderer is made always on top (WS_EX_TOPMOST): {made}"


@pytest.mark.parametrize("how, said, code, reported", WAYS_OF_DYING, ids=[w[0] for w in WAYS_OF_DYING])
def test_a_renderer_that_crashes_gives_the_screen_back_within_seconds(own, how, said, code, reported):
    """The renderer's crash test build dies, in each way a program dies,
    while its window covers the screen: the desktop shows again within 3
    seconds, and the report is left wherever the way of dying lets one be
    written."""
    screen = XScreen(1024, 768)
    wine = own.session(screen)
    screen.fill_desktop(DESKTOP)
    whole = (0, 0, 1024, 768)
    wine.builds[RENDERER_FILE] = wine.bin / "crash" / RENDERER_FILE
    # It stops once its start is over, the screen covered, until told to die.
    host = saver_run(wine, env={"VELMORA_CRASH": how, "VELMORA_CRASH_AT": RUNNING,
                                "VELMORA_CRASH_WAIT_FOR": r"C:\Velmora\crash-now"})
    wait_until(lambda: screen.screenshot().count_colour(DESKTOP, *whole) == 0, 30, interval=0.2,
               what="the screen to be covered")
    (wine.install_dir / "crash-now").write_text("")
    crashed = time.monotonic()
    wait_until(lambda: screen.screenshot().count_colour(DESKTOP, *whole) == whole[2] * whole[3], 90,
               interval=0.05, what="the desktop to show again")
    back = time.monotonic() - crashed
    print(f"{how}: the desktop showed again {back:.2f} s after the crash")
    assert back < 3, f"the desktop showed again only {back:.1f} s after the crash"
    assert host.wait(10) == 0, "the run ends with the renderer"
    reports = list((wine.prefix.velmora_folder() / "crashes").glob("*.dmp"))
    assert len(reports) == (1 if reported else 0), reports
