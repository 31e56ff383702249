"""The saver on screens of other sizes and on two monitors: while the effect
runs none of the live desktop shows, the effect is centred on the primary
monitor, the snapshot is the primary's picture, and Escape ends everything."""

import shutil
import subprocess
import time

import pytest

from wine_driver import (TwoMonitorScreen, WineSession, XScreen, bmptool, end_run, lit_frame,
                         picture_pixel, save_docs_picture, saver_run, wait_until, write_picture)

TITLE = "Velmora_VC"
SNAPSHOT = r"C:\Velmora.bmp"
# The desktop's one colour. The effect draws tinted sums of it, and all three
# channels coming out exactly equal is not a thing that happens by chance.
DESKTOP = (58, 110, 165)


class OwnScreen:
    """A test's own folder, and Wine sessions on screens of its own; all ended after the test."""

    def __init__(self, workdir, pristine_prefix):
        self.workdir, self.pristine = workdir, pristine_prefix
        self.workdir.mkdir()
        self.opened = []

    def session(self, screen):
        wine = WineSession(screen, self.pristine.copy_to(self.workdir / "prefix"), self.workdir)
        self.opened.append((wine, screen))
        return wine

    def close(self):
        for wine, screen in self.opened:
            wine.close()
            screen.close()
        shutil.rmtree(self.workdir, ignore_errors=True)


@pytest.fixture
def own(request, session_dir, pristine_prefix):
    made = OwnScreen(session_dir / request.node.name.replace("/", "_"), pristine_prefix)
    yield made
    made.close()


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


def assert_centred(shots, area):
    """The brightest part of the picture, where the layers overlap, lies about
    the area's centre over a few frames. A square tilted towards the eye looks
    larger on its near side, so single frames stray by up to 8 % of a side
    (measured); a scene centred anywhere else strays by 12 % or more."""
    left, top, width, height = area
    centres = [shot.bright_centre(*area) for shot in shots]
    x = sum(c[0] for c in centres) / len(centres)
    y = sum(c[1] for c in centres) / len(centres)
    assert abs(x - (left + width / 2)) < 0.06 * width, (centres, area)
    assert abs(y - (top + height / 2)) < 0.06 * height, (centres, area)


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
        rc, lines = wine.helper_output("on-top", "Velmora.dll")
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
    assert screen.geometry(screen.wait_window(TITLE)) == whole
    assert_centred(covered_shots(screen, [whole]), whole)
    # The snapshot is the screen as it was, at its own size.
    snapshot = wine.prefix.unix_path(SNAPSHOT)
    assert bmptool("info", snapshot).stdout.split() == [str(width), str(height)]
    assert picture_pixel(snapshot, width - 1, height - 1) == DESKTOP
    assert_always_on_top(wine, [whole])

    end_run(wine, host)
    wait_uncovered(screen, [whole])


# Each monitor's desktop in a colour of its own with one channel at zero: the
# effect draws tinted sums of its monitor's picture, so that channel stays
# zero there, and a monitor showing another's picture, or plain layers, shows.
PRIMARY_DESKTOP = (0, 110, 165)    # no red
OTHER_DESKTOPS = [(165, 80, 0),    # no blue
                  (150, 0, 120)]   # no green
ZERO_CHANNEL = {PRIMARY_DESKTOP: 0, OTHER_DESKTOPS[0]: 2, OTHER_DESKTOPS[1]: 1}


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
    assert screen.geometry(screen.wait_window(TITLE)) == primary
    shots = own_picture_shots(screen, desktops)
    assert_own_pictures(shots, desktops)
    for area in (primary, second):
        assert_centred([lit_frame(screen, area=area) for _ in range(6)], area)
    assert_snapshot_holds(wine, screen, desktops)
    assert_always_on_top(wine, [primary, second])

    # A click on the second monitor leaves the keys with the effect: Escape still ends it.
    screen.xdotool("mousemove", str(second[0] + 100), str(second[1] + 100), "click", "1")
    screen.escape_window(TITLE, activate=False)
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


def test_monitors_switched_on_and_off_during_a_run_are_followed(own):
    # All at positive coordinates: this Wine misplaces every window once the
    # virtual screen's corner moves (a monitor left of the primary switched
    # off), whatever the program does.
    screen, wine, host = covered_two_monitor_run(own, "--right-of")

    # A third monitor switched on, as a laptop docked: covered (effect or black) within two seconds.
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
    effect = screen.find_windows(TITLE)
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
    assert screen.geometry(screen.wait_window(TITLE)) == areas[0]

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
        assert wine.helper("close", TITLE) == 0
        assert host.wait(15) == 0
    wait_uncovered(screen, areas)


def test_every_window_drawn_on_has_the_swap_interval_of_its_place(own):
    """The effect's own window waits for the display's blank (simulated by the
    renderer's benchmark build, which tells each window's interval as it is set)
    and every other monitor's window swaps at once, also one opened for a
    monitor switched on during the run: the interval belongs to the window."""
    screen, wine, primary, second = two_monitors(own, "--right-of")
    install = wine.install("Velmora.scr")
    shutil.copy2(wine.bin / "VelmoraBench.exe", install / "Velmora.dll")
    log = r"C:\Velmora\bench.log"
    host = wine.start(install / "Velmora.scr", "/s",
                      env={"VELMORA_BENCH_LOG": log, "VELMORA_BENCH_SECONDS": "600",
                           "VELMORA_BENCH_VBLANK_HZ": "60", "VELMORA_BENCH_REPORTED_HZ": "60"})
    screen.wait_window(TITLE, timeout=30)
    screen.switch_on("DUMMY2", (1280, 1024), "--below")
    areas = [primary, second, screen.monitors()["DUMMY2"]]
    wanted = [(x - primary[0], y - primary[1], w, h) for x, y, w, h in areas]

    def intervals():
        """{place: the interval last set on the window there}, once every monitor's window has one."""
        rc, lines = wine.helper_output("on-top", "Velmora.dll")
        assert rc == 0, lines
        windows = {line.split()[5]: tuple(int(v) for v in line.split()[:4]) for line in lines}
        set_on = {}
        for line in wine.prefix.unix_path(log).read_text().replace("\r", "").splitlines():
            if line.startswith("interval ") and line.split()[1] in windows:
                set_on[windows[line.split()[1]]] = int(line.split()[2])
        return set_on if all(place in set_on for place in wanted) else None

    set_on = wait_until(intervals, 15, interval=0.5, what=f"a swap interval set on the window of each of {wanted}")
    assert [set_on[place] for place in wanted] == [1, 0, 0], set_on
    end_run(wine, host)
