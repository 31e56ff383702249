"""Runs Velmora's Windows programs under Wine on a private Xvfb screen.

The one driver for every end-to-end test: it owns an X server with a window
manager, a pristine Wine prefix made once and copied for each test, the
programs it starts (ended by pid), screenshots and pixel reads. Every wait has
a timeout, and everything it started is ended on close, so a hung program
fails its test instead of hanging the run.
"""

import os
import re
import select
import shutil
import subprocess
import tempfile
import time
import warnings
from pathlib import Path

from names import HOST_FILE, INSTALL_DIR_WIN, LOG_FILE, PRODUCT, RENDERER, RENDERER_FILE

ROOT = Path(__file__).resolve().parents[2]
WIN_BIN = Path(os.environ.get("VELMORA_WIN_BIN", ROOT / "build/win64/bin"))
WIN32_BIN = Path(os.environ.get("VELMORA_WIN32_BIN", ROOT / "build/win32/bin"))
NATIVE_BIN = Path(os.environ.get("VELMORA_NATIVE_BIN", ROOT / "build/native/bin"))
# The 32-bit programs' Wine, in a chroot of its own (the machine's `wine` is 64-bit only).
WINE32 = ROOT / "scripts" / "wine32.sh"

SCREEN_W, SCREEN_H = 1280, 1024  # the shared test screen; the renderer's window covers it whole
DOCS = ROOT / "docs"
# Xorg's dummy driver, which gives Wine more than one monitor (Xvfb shows it only one).
XORG_DUMMY_CONFIG = Path(__file__).with_name("xorg-dummy.conf")

# Every test screen's window manager, for reliable focus and keys.
WINDOW_MANAGER = ("openbox", "--sm-disable")
# How often a screen is started, each on another display, when its window manager cannot start.
SCREEN_STARTS = 3
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


# A desktop's one colour. The effect draws tinted sums of it, and all three
# channels coming out exactly equal is not a thing that happens by chance.
DESKTOP = (58, 110, 165)
# Each monitor's desktop in a colour of its own with one channel at zero: the
# effect draws tinted sums of its monitor's picture, so that channel stays
# zero there, and a monitor showing another's picture, or plain layers, shows.
PRIMARY_DESKTOP = (0, 110, 165)    # no red
OTHER_DESKTOPS = [(165, 80, 0),    # no blue
                  (150, 0, 120)]   # no green
ZERO_CHANNEL = {PRIMARY_DESKTOP: 0, OTHER_DESKTOPS[0]: 2, OTHER_DESKTOPS[1]: 1}

# The X displays the test screens may take, "FIRST-LAST" (or one number), for
# a person who keeps some displays for themselves; without it every server
# takes the first free display. Tests side by side share the range.
DISPLAYS_SETTING = "VELMORA_DISPLAYS"


# The dialog's and the button's font, as Windows names it in Japanese and in English.
JAPANESE_FONT_NAMES = ("\uff2d\uff33 \uff30\u30b4\u30b7\u30c3\u30af", "MS PGothic")


class DriverError(AssertionError):
    pass


def pinned_displays():
    """The display numbers VELMORA_DISPLAYS allows, in order; None when it is not set."""
    text = os.environ.get(DISPLAYS_SETTING, "").strip()
    if not text:
        return None
    first, dash, last = text.partition("-")
    try:
        numbers = range(int(first), int(last if dash else first) + 1)
    except ValueError:
        numbers = range(0)
    if not numbers or numbers.start < 0:
        raise DriverError(f"{DISPLAYS_SETTING}={text!r}: give the displays as FIRST-LAST, such as 200-299")
    return numbers


# ---- the architectures: where each one's programs are, and its Wine --------

def win_bin(arch):
    """The built Windows programs of an architecture, "win64" or "win32"."""
    return {"win64": WIN_BIN, "win32": WIN32_BIN}[arch]


def wine_command(arch, *argv):
    """The command that runs a program of an architecture's Wine: "wine",
    "wineserver", or one that runs either ("setpriv ... wine"). The 32-bit one
    starts its programs with the same pid and sees /tmp and this repository at
    their own paths; a test's folders must lie there."""
    return list(argv) if arch == "win64" else ["bash", str(WINE32), *argv]


_wine32_missing = []


def wine32_missing():
    """Why no 32-bit Wine can run on this machine, or None when it can (asked once)."""
    if not _wine32_missing:
        r = subprocess.run(["bash", str(WINE32), "--check"], capture_output=True, text=True, timeout=60)
        _wine32_missing.append(None if r.returncode == 0 else (r.stdout + r.stderr).strip())
    return _wine32_missing[0]


def parse_report(text):
    """{name: [numbers]} from the "name value..." lines the measuring builds
    write; a name said again keeps its last values."""
    found = {}
    for line in text.replace("\r", "").splitlines():
        name, *values = line.split() or [""]
        try:
            found[name] = [float(v) for v in values]
        except ValueError:
            continue
    return found


def wait_until(predicate, timeout, interval=0.1, what="condition"):
    """Polls predicate until it returns something true; raises after timeout seconds."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise DriverError(f"timed out after {timeout}s waiting for {what}")
        time.sleep(interval)


def processor_seconds(pid, thread=None):
    """User and system time of a Linux process and all its threads, or of one
    of its threads by its id, in seconds."""
    path = f"/proc/{pid}/task/{thread}/stat" if thread else f"/proc/{pid}/stat"
    fields = Path(path).read_text().rpartition(")")[2].split()
    return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS


def _end_process(proc, grace=3.0):
    if proc.poll() is not None:
        return
    proc.terminate()
    try:
        proc.wait(timeout=grace)
    except subprocess.TimeoutExpired:
        proc.kill()
        try:
            proc.wait(timeout=grace)
        except subprocess.TimeoutExpired:
            pass  # a zombie on these machines; nothing more to do


class XScreen:
    """A private Xvfb display with openbox, so that focus and keys behave."""

    def __init__(self, width=SCREEN_W, height=SCREEN_H, display=None, server_args=()):
        """server_args go to Xvfb, e.g. ("-extension", "GLX") for a screen without OpenGL."""
        self.server = self.wm = None
        if display:  # somebody's own screen: use it as it is, start nothing
            self._attach(display)
            return
        self._start(["Xvfb", "-screen", "0", f"{width}x{height}x24", "-nolisten", "tcp", "-br",
                     *server_args], "Xvfb")

    def _start(self, command, name):
        """Starts an X server and openbox on it. Where openbox cannot start on
        the server's display (seen now and then on a busy machine), the server
        is started again, on another display, and what openbox printed is told
        as a warning, or in the error when it could start on none."""
        failures, given_up = [], []
        try:
            for _ in range(SCREEN_STARTS):
                self._start_server(command, name)
                why = self._start_window_manager()
                if why is None:
                    break
                failures.append(f"{self.display}: {why}")
                # Held until the next server has its display, so that it takes another.
                given_up.append(self.server)
                self.server = None
            else:
                raise DriverError("openbox could not start on " + "; on ".join(failures))
        except BaseException:
            self.close()  # what was started is ours to end
            raise
        finally:
            for server in given_up:
                _end_process(server)
        if failures:
            warnings.warn(f"the test screen started again on {self.display}: openbox could not start on "
                          + "; on ".join(failures), RuntimeWarning)

    def _start_server(self, command, name):
        """An X server on a free display: the first the server finds, or the
        first of the pinned ones (VELMORA_DISPLAYS) that no other server holds."""
        pinned = pinned_displays()
        for number in pinned or [None]:
            if number is not None and Path(f"/tmp/.X{number}-lock").exists():
                continue  # held by another server (or left by one that died: passed by all the same)
            if self._try_server(command, number):
                return
        where = f" on any display of {DISPLAYS_SETTING}={os.environ[DISPLAYS_SETTING]}" if pinned else ""
        raise DriverError(f"{name} did not start{where}")

    def _try_server(self, command, number):
        """Starts the server, on display `number` or one it finds free; whether
        it came up. It says its display through -displayfd once it is ready,
        and ends without a word when the display is taken."""
        read_fd, write_fd = os.pipe()
        self.server = subprocess.Popen(
            [command[0], *([f":{number}"] if number is not None else []), "-displayfd", str(write_fd),
             *command[1:]],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        with os.fdopen(read_fd) as f:
            said = f.readline().strip()
        if not said:
            _end_process(self.server)
            self.server = None
            return False
        self._attach(f":{said}")
        return True

    def _start_window_manager(self):
        """None once openbox is ready on the display; else why not, with what
        it printed (it says why on its standard output)."""
        with tempfile.TemporaryFile() as said:
            self.wm = subprocess.Popen(WINDOW_MANAGER, env=self.env, stdout=said, stderr=subprocess.STDOUT)
            try:
                wait_until(lambda: self._wm_ready() or self.wm.poll() is not None, 30, what="openbox")
            except DriverError:
                pass
            if self.wm.poll() is None and self._wm_ready():
                return None
            ended = self.wm.poll()
            why = "not ready within 30s" if ended is None else f"ended with {ended}"
            _end_process(self.wm)
            self.wm = None
            said.seek(0)
            text = said.read().decode(errors="replace").strip()[-2000:]
            return f"{why}, saying: {text or '(nothing)'}"

    def _attach(self, display):
        self.display = display
        self.env = dict(os.environ, DISPLAY=display)
        self.width, self.height = self.geometry("-root")[2:]

    def fill_desktop(self, rgb):
        """Paints the whole desktop (the root window) in one colour."""
        subprocess.run(["xsetroot", "-solid", "#%02x%02x%02x" % tuple(rgb)], env=self.env,
                       check=True, timeout=10)

    def show_desktop_picture(self, path):
        """Makes a picture file the desktop (the root window's picture), from its top-left corner."""
        # display sets the root picture, then exits with 1 all the same.
        subprocess.run(["display", "-window", "root", str(path)], env=self.env, timeout=60)

    def _wm_ready(self):
        r = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env,
                           capture_output=True, text=True, timeout=5)
        return "window id" in r.stdout

    def xdotool(self, *args, timeout=10):
        return subprocess.run(["xdotool", *args], env=self.env, capture_output=True,
                              text=True, timeout=timeout)

    def find_windows(self, title):
        """X ids of the mapped windows whose title is exactly `title`."""
        r = self.xdotool("search", "--onlyvisible", "--name", f"^{_regex_escape(title)}$")
        return [int(w) for w in r.stdout.split()]

    def visible_titles(self):
        """The titles of all mapped windows that have one."""
        r = self.xdotool("search", "--onlyvisible", "--name", ".", "getwindowname", "%@")
        return [t for t in r.stdout.splitlines() if t]

    def program_windows(self, program):
        """The visible top-level windows of a program, by the instance name of
        their class (Wine names it after the Windows program's file, in lower case)."""
        r = self.xdotool("search", "--onlyvisible", "--classname", "^%s$" % _regex_escape(program))
        return [int(w) for w in r.stdout.split()]

    def wait_window(self, title, timeout=30):
        # A program's first window on a fresh prefix usually shows within 3 s,
        # but a busy machine has been seen to take longer than 15.
        return wait_until(lambda: self.find_windows(title), timeout,
                          what=f"a window titled {title!r}")[0]

    def wait_no_window(self, title, timeout=15):
        wait_until(lambda: not self.find_windows(title), timeout,
                   what=f"the window {title!r} to go")

    def geometry(self, window):
        """(left, top, width, height) in root coordinates, which equal Windows screen
        coordinates as long as the primary monitor is at the root's corner; "-root" for the root.
        None for a window that has gone."""
        r = subprocess.run(["xwininfo", *(["-root"] if window == "-root" else ["-id", str(window)])],
                           env=self.env,
                           capture_output=True, text=True, timeout=10)
        if r.returncode != 0:
            return None  # the window has gone
        fields = {}
        for line in r.stdout.splitlines():
            key, _, value = line.strip().partition(":")
            fields[key] = value.strip()
        return (int(fields["Absolute upper-left X"]), int(fields["Absolute upper-left Y"]),
                int(fields["Width"]), int(fields["Height"]))

    def centre_pointer(self):
        """Puts the pointer back where a new screen has it, at its centre: off
        the controls a test before may have left it on (a button under it
        shows its hover look, not its focus)."""
        self.xdotool("mousemove", str(self.width // 2), str(self.height // 2))

    def activate(self, window):
        self.xdotool("windowactivate", "--sync", str(window))

    def active_window(self):
        """The X id of the window that has the keyboard; None when none has."""
        r = self.xdotool("getactivewindow")
        return int(r.stdout) if r.returncode == 0 and r.stdout.strip() else None

    def hold_key(self, key, seconds=0.3):
        """Presses and holds a key long enough for a frame to see it down."""
        self.xdotool("keydown", key)
        time.sleep(seconds)
        self.xdotool("keyup", key)

    def escape_window(self, title, timeout=15, activate=True):
        """Activates the window and holds Escape down until it has gone, as a
        person would: the renderer only sees a key that is down at a frame, and
        it may still be loading when the key goes down. Without activate the key
        goes wherever the focus is."""
        window = self.wait_window(title)
        if activate:
            self.activate(window)
        self.xdotool("keydown", "Escape")
        try:
            self.wait_no_window(title, timeout)
        finally:
            self.xdotool("keyup", "Escape")

    def screenshot(self, save_as=None):
        """The whole screen as a Picture; also saved as PNG when save_as is given."""
        png = save_as or tempfile.mktemp(suffix=".png")
        subprocess.run(["import", "-window", "root", str(png)], env=self.env, check=True,
                       timeout=30, capture_output=True)
        # As a PPM, whose header gives the size: monitors switched on or off
        # change the screen's size during a test.
        ppm = subprocess.run(["convert", str(png), "-depth", "8", "ppm:-"], check=True,
                             timeout=30, capture_output=True).stdout
        if not save_as:
            os.unlink(png)
        magic, width, height, _, raw = ppm.split(maxsplit=4)
        assert magic == b"P6", magic
        return Picture(int(width), int(height), raw)

    def screenshot_once(self, ready, timeout=5, save_as=None):
        """A screenshot once ready(shot) holds, or the last one taken when
        `timeout` seconds have gone: a picture of what an action changed, taken
        after the programs have drawn it, on which a test's checks then say
        what is wrong if it never came."""
        deadline = time.monotonic() + timeout
        while True:
            shot = self.screenshot(save_as)
            if ready(shot) or time.monotonic() > deadline:
                return shot
            time.sleep(0.2)

    def close(self):
        for proc in (self.wm, self.server):
            if proc:
                _end_process(proc)


class TwoMonitorScreen(XScreen):
    """Xorg with the dummy driver and outputs placed with xrandr, which Wine
    takes as monitors: DUMMY0 the primary, DUMMY1 beside it (`place` is
    xrandr's --left-of, --right-of, --above or --below), then the `more`
    monitors on the next outputs, each (size, place), all placed against DUMMY0. With
    second None, DUMMY1 stays off: one monitor on the same kind of server, to
    compare with. server_args go to Xorg, as for XScreen."""

    def __init__(self, workdir, primary=(1024, 768), second=(800, 600), place="--left-of", more=(),
                 server_args=()):
        self.server = self.wm = None
        self._start(["Xorg", "-config", str(XORG_DUMMY_CONFIG), "-noreset", "-nolisten", "tcp",
                     "-novtswitch", "-sharevts", "-logfile", str(Path(workdir) / "xorg.log"), *server_args],
                    "Xorg")
        try:
            self._xrandr("--output", "DUMMY0", "--mode", "%dx%d" % primary, "--primary")
            others = ([(second, place)] if second else []) + list(more)
            for i, (size, where) in enumerate(others, start=1):
                self.switch_on("DUMMY%d" % i, size, where)
        except DriverError:
            self.close()  # the server and openbox are ours to end
            raise
        self._attach(self.display)

    def switch_on(self, output, size, place):
        """Switches a monitor on beside the primary, as a laptop docked would."""
        mode = "%dx%d" % size
        self._xrandr("--addmode", output, mode)
        self._xrandr("--output", output, "--mode", mode, place, "DUMMY0")
        self._xrandr("--query")  # the server probes its outputs anew

    def move(self, output, place):
        """Moves a monitor that is on to another side of the primary."""
        self._xrandr("--output", output, place, "DUMMY0")
        self._xrandr("--query")

    def switch_off(self, output):
        self._xrandr("--output", output, "--off")
        self._xrandr("--query")

    def _xrandr(self, *args):
        r = subprocess.run(["xrandr", *args], env=self.env, capture_output=True, text=True,
                           timeout=30)
        if r.returncode != 0:
            raise DriverError(f"xrandr {' '.join(args)}: {r.stderr}")
        return r.stdout

    def monitors(self):
        """{output name: (left, top, width, height)} in root coordinates."""
        found = {}
        for line in self._xrandr("--query").splitlines():
            words = line.split()
            if len(words) > 2 and words[1] == "connected":
                place = next((w for w in words[2:] if "+" in w), None)
                if place:
                    size, left, top = place.split("+")
                    width, height = size.split("x")
                    found[words[0]] = (int(left), int(top), int(width), int(height))
        return found


def _regex_escape(text):
    return "".join("\\" + c if c in r".^$*+?()[]{}|\\" else c for c in text)


class Picture:
    """RGB pixels of a screenshot, top row first."""

    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, data

    def pixel(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.data[i:i + 3])

    def region(self, left, top, width, height, step=1):
        for y in range(top, top + height, step):
            for x in range(left, left + width, step):
                yield self.pixel(x, y)

    def lit(self, left, top, width, height, step=1):
        """The area's pixels that are not dark, sampled every `step` pixels."""
        return [p for p in self.region(left, top, width, height, step) if not is_dark(p)]

    def count_colour(self, rgb, left=0, top=0, width=None, height=None):
        """How many pixels of the area are exactly rgb (the whole picture by default)."""
        width = self.width - left if width is None else width
        height = self.height - top if height is None else height
        target = bytes(rgb)
        row_bytes = 3 * width
        count = 0
        for y in range(top, top + height):
            start = 3 * (y * self.width + left)
            row = self.data[start:start + row_bytes]
            # Whole pixels only: a match must start on a pixel's first byte.
            at = row.find(target)
            while at >= 0:
                if at % 3 == 0:
                    count += 1
                    at = row.find(target, at + 3)
                else:
                    at = row.find(target, at + 1)
        return count

    def brightest(self, left=0, top=0, width=None, height=None, step=1):
        """The bounding box (x0, y0, x1, y1) of the area's brightest pixels, the
        largest sums of red, green and blue, sampled every `step` pixels."""
        width = self.width - left if width is None else width
        height = self.height - top if height is None else height
        stride = 3 * step
        best, box = -1, None
        for y in range(top, top + height, step):
            start = 3 * (y * self.width + left)
            row = self.data[start:start + 3 * width]
            sums = [r + g + b for r, g, b in zip(row[0::stride], row[1::stride], row[2::stride])]
            most = max(sums)
            if most < best:
                continue
            x0 = left + step * sums.index(most)
            x1 = left + step * (len(sums) - 1 - sums[::-1].index(most))
            box = (min(box[0], x0), box[1], max(box[2], x1), y) if most == best else (x0, y, x1, y)
            best = most
        return box


def docs_picture_wanted(name):
    """Whether docs/NAME is to be drawn: when VELMORA_DOCS=1 asks for it, or
    when it is missing. A test run leaves the tracked pictures as they are."""
    return os.environ.get("VELMORA_DOCS") == "1" or not (DOCS / name).exists()


def save_docs_picture(name, rows, scale=2, smooth=False):
    """Writes docs/NAME, when it is wanted, from PNG or BMP files: each row is
    a list of (file, crop) placed side by side, rows stacked, scaled (pixels
    kept sharp unless smooth). The files carry no dates, so an unchanged
    picture leaves the work tree clean."""
    if not docs_picture_wanted(name):
        return
    args = ["convert", "-background", "rgb(236,233,216)"]
    for row in rows:
        args.append("(")
        for path, crop in row:
            args += ["(", str(path)] + (["-crop", crop, "+repage"] if crop else []) + \
                    ["-bordercolor", "rgb(236,233,216)", "-border", "6", ")"]
        args += ["+append", ")"]
    args += ["-append", *([] if smooth else ["-filter", "point"]), "-resize", f"{scale * 100}%", "-strip",
             "-define", "png:exclude-chunks=date,time", str(DOCS / name)]
    subprocess.run(args, check=True, timeout=60, capture_output=True)


def centre_row_transitions(shot):
    """Dark/lit changes along the screen's middle row (the effect's window covers the screen).

    Every square is convex and centred on the window's centre, and the layers
    add up, so untextured squares light one unbroken stretch of the row (at
    most 2 changes); a striped snapshot on them gives many more.
    """
    y = shot.height // 2
    lit = [not is_dark(shot.pixel(x, y)) for x in range(shot.width)]
    return sum(1 for a, b in zip(lit, lit[1:]) if a != b)


def lit_frame(screen, min_lit=3000, timeout=20, save_as=None, area=None):
    """A screenshot once the squares have grown to a fair size (about min_lit
    pixels) in the area (left, top, width, height), by default the whole screen."""
    def grab():
        shot = screen.screenshot(save_as)
        where = area or (0, 0, shot.width, shot.height)
        lit = 4 * len(shot.lit(*where, step=2))
        return shot if lit >= min_lit else None
    return wait_until(grab, timeout, interval=0.5, what="the squares to grow")


def striped_frame(screen, timeout=20):
    """A screenshot once the squares show a striped snapshot: its stripes
    break up the middle row (more than 10 dark and lit changes). Not every
    frame does (squares too small for the stripes show them blurred, grey);
    untextured squares never do."""
    def striped():
        shot = lit_frame(screen)
        return shot if centre_row_transitions(shot) > 10 else None
    return wait_until(striped, timeout, interval=0.3, what="the snapshot's stripes on the squares")


def is_dark(rgb, limit=30):
    return sum(rgb) < limit


def is_tinted(rgb, spread=60):
    """A clearly coloured pixel, not a grey."""
    return max(rgb) - min(rgb) >= spread and max(rgb) > 60


def run_wine(command, env, timeout):
    """Runs a Wine command to its end; its exit code and output (bytes) as
    subprocess.run gives them. The output goes through files: the first
    program of a session starts the session's own processes (its services,
    its desktop), which keep the pipes they inherited open after it ends."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        r = subprocess.run(command, env=env, timeout=timeout, stdin=subprocess.DEVNULL, stdout=out, stderr=err)
        out.seek(0)
        err.seek(0)
        return subprocess.CompletedProcess(command, r.returncode, out.read(), err.read())


# Where Wine's own programs that the tests run lie in every prefix.
SYSTEM_PROGRAMS = {"reg": r"C:\windows\system32\reg.exe", "cmd": r"C:\windows\system32\cmd.exe",
                   "regedit": r"C:\windows\regedit.exe"}


def dll_overrides(*overrides):
    """The environment that gives Wine its DLL overrides: the prefix's own (no
    Mono or Gecko) and these, e.g. "winmm=n" (the one beside the program) or
    "comdlg32=d" (a library that cannot be loaded). Pass it as a start's env."""
    return {"WINEDLLOVERRIDES": ";".join(("mscoree,mshtml=",) + overrides)}


class WinePrefix:
    """A Wine prefix of one architecture, "win64" or "win32", run by that
    architecture's Wine: made once (wineboot, no Mono or Gecko prompts, no crash dialog)."""

    def __init__(self, path, arch="win64"):
        self.path = Path(path)
        self.arch = arch
        self.drive_c = self.path / "drive_c"

    @classmethod
    def create(cls, path, screen, arch="win64"):
        prefix = cls(path, arch)
        env = prefix.env(screen)
        subprocess.run(prefix.command("wine", "wineboot", "-i"), env=env, timeout=180,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run(prefix.command("wineserver", "-w"), env=env, timeout=120)
        # A crash must end the program, not open a modal window that hangs the test.
        prefix.run_quiet(screen, "reg", "add", r"HKCU\Software\Wine\WineDbg", "/v",
                         "ShowCrashDialog", "/t", "REG_DWORD", "/d", "0", "/f")
        # The dialog's Japanese font, both spellings, mapped to the IPA font the
        # machine has; through a UTF-16 .reg file so the names arrive intact.
        reg = Path(path).parent / "fonts.reg"
        reg.write_text("Windows Registry Editor Version 5.00\r\n\r\n"
                       "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes]\r\n"
                       + "".join(f'"{name}"="IPAPGothic"\r\n' for name in JAPANESE_FONT_NAMES),
                       encoding="utf-16")
        prefix.run_quiet(screen, "regedit", "/S", str(reg))
        subprocess.run(prefix.command("wineserver", "-w"), env=env, timeout=120)
        return prefix

    def copy_to(self, path):
        subprocess.run(["cp", "-a", "--reflink=auto", str(self.path), str(path)], check=True,
                       timeout=300)
        return WinePrefix(path, self.arch)

    def command(self, *argv):
        """The command line that runs argv ("wine", "wineserver", ...) with this prefix's Wine."""
        return wine_command(self.arch, *argv)

    def env(self, screen, **extra):
        env = dict(screen.env, WINEPREFIX=str(self.path), WINEDEBUG="-all", WINEARCH=self.arch,
                   **dll_overrides())
        env.update(extra)
        return env

    def run_quiet(self, screen, program, *args, timeout=60):
        """Runs one of Wine's own programs ("reg", "cmd", "regedit") to its end.
        It is named by its path: by its bare name Wine hands it to start.exe,
        whose search through the shell now and then fails on a busy machine
        ("ShellExecuteEx failed: Internal error"), and the program never runs."""
        return run_wine(self.command("wine", SYSTEM_PROGRAMS.get(program, program), *args), self.env(screen), timeout)

    def set_dpi(self, screen, dpi):
        """Display scaling for the programs started next: 96 is 100%, 144 is 150%."""
        for key in (r"HKCU\Control Panel\Desktop",
                    r"HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts"):
            self.run_quiet(screen, "reg", "add", key, "/v", "LogPixels", "/t", "REG_DWORD",
                           "/d", str(dpi), "/f")
        # The session's own processes (its desktop) keep the scale they started
        # with: a new session (the registry saved as the server ends) takes this one.
        self.kill_server(screen)
        self.keep_server(screen)

    def reg_value(self, screen, key, name):
        """A registry value as text, or None when the key or the value is
        missing; a query that failed otherwise fails the test, saying why."""
        r = self.run_quiet(screen, "reg", "query", key, "/v", name)
        said = r.stdout.decode("utf-8", "replace")
        for line in said.splitlines():
            parts = line.strip().split(None, 2)
            if len(parts) >= 2 and parts[0].lower() == name.lower() and parts[1].startswith("REG_"):
                return parts[2] if len(parts) == 3 else ""
        said += r.stderr.decode("utf-8", "replace")
        if r.returncode != 0 and "Unable to find the specified registry" not in said:
            raise DriverError(f"reg query {key} /v {name} ended with {r.returncode}: {said.strip()[-500:]}")
        return None

    def reg_key_exists(self, screen, key):
        return self.run_quiet(screen, "reg", "query", key).returncode == 0

    def unix_path(self, windows_path):
        """drive_c path of a C:\\ path, e.g. C:\\Velmora.bmp -> <prefix>/drive_c/Velmora.bmp."""
        assert windows_path[:3].upper() == "C:\\", windows_path
        return self.drive_c.joinpath(*windows_path[3:].split("\\"))

    def velmora_folder(self):
        """The user's Velmora folder, %LOCALAPPDATA%\\Velmora (it may not exist yet)."""
        users = [u for u in (self.drive_c / "users").iterdir() if u.name.lower() != "public"]
        assert len(users) == 1, users
        return users[0] / "AppData" / "Local" / PRODUCT

    def trace(self):
        """The lines of the programs' log, oldest first; [] when there is none."""
        log = self.velmora_folder() / LOG_FILE
        return log.read_text(encoding="utf-8").splitlines() if log.exists() else []

    def wait_trace(self, part, timeout=15):
        """The first line of the log that holds `part`, once it is there."""
        return wait_until(lambda: next((l for l in self.trace() if part in l), None), timeout,
                          what=f"a log line with {part!r}")

    def windows_path(self, unix_path):
        """C:\\ path of a file under drive_c."""
        return "C:\\" + "\\".join(Path(unix_path).relative_to(self.drive_c).parts)

    def keep_server(self, screen):
        """Starts the prefix's wineserver, once it is not running, and keeps it
        until it is killed, as a desktop session keeps its own. Left to itself
        it ends a few seconds after the last program, and a program started
        just then fails to start ("Application could not be started")."""
        subprocess.run(self.command("wineserver", "-p"), env=self.env(screen), timeout=60,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)  # it keeps what it was given

    def kill_server(self, screen):
        subprocess.run(self.command("wineserver", "-k"), env=self.env(screen), timeout=30,
                       capture_output=True)


class Program:
    """One program started under Wine; the driver ends it by pid if it is still running."""

    def __init__(self, popen, name, stderr_path):
        self.popen, self.name, self.stderr_path = popen, name, stderr_path
        self._pending = b""

    @property
    def pid(self):
        return self.popen.pid

    def running(self):
        return self.popen.poll() is None

    def wait(self, timeout):
        try:
            return self.popen.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise DriverError(f"{self.name} did not end within {timeout}s") from None

    def say(self, line):
        self.popen.stdin.write((line + "\n").encode())
        self.popen.stdin.flush()

    def line(self, timeout=15):
        """The next line the program writes; fails after timeout seconds."""
        deadline = time.monotonic() + timeout
        fd = self.popen.stdout.fileno()
        while b"\n" not in self._pending:
            left = deadline - time.monotonic()
            ready = left > 0 and select.select([fd], [], [], left)[0]
            if not ready:
                raise DriverError(f"{self.name} wrote no line within {timeout}s")
            chunk = os.read(fd, 4096)
            if not chunk:
                raise DriverError(f"{self.name} closed its output")
            self._pending += chunk
        line, _, self._pending = self._pending.partition(b"\n")
        return line.decode("utf-8", "replace").rstrip("\r")

    def stderr(self):
        return Path(self.stderr_path).read_text(errors="replace")

    def kill(self):
        _end_process(self.popen)


class WineSession:
    """A test's own prefix (copied from the pristine one) on a screen: the
    test run's shared one, or one of the test's own (OwnScreens); and the
    built programs of the prefix's architecture (bin)."""

    def __init__(self, screen, prefix, workdir):
        self.screen, self.prefix, self.workdir = screen, prefix, Path(workdir)
        self.bin = win_bin(prefix.arch)
        self.programs = []
        # Test builds that installs put in place of a shipped program, by its name.
        self.builds = {}
        self.install_dir = prefix.unix_path(INSTALL_DIR_WIN + "\\")
        self.install_dir.mkdir(parents=True, exist_ok=True)
        prefix.keep_server(screen)  # until close

    def install(self, *names, folder=None):
        """Copies built programs side by side, as they ship, into C:\\Velmora or
        another folder given by its Windows path; returns the folder's unix path."""
        target = self.prefix.unix_path(folder + "\\") if folder else self.install_dir
        target.mkdir(parents=True, exist_ok=True)
        for name in names:
            shutil.copy2(self.builds.get(name, self.bin / name), target / name)
        return target

    def start(self, windows_path, *args, debug=None, env=None, talk=False):
        """Starts a program by its Windows path (or a unix path) with its arguments.

        With talk, its standard input and output are pipes (Program.say, Program.line)."""
        extra = dict(env or {})
        if debug:
            extra["WINEDEBUG"] = debug
        stderr_path = self.workdir / f"stderr-{len(self.programs)}.txt"
        with open(stderr_path, "wb") as err:
            popen = subprocess.Popen(self.prefix.command("wine", str(windows_path), *args),
                                     env=self.prefix.env(self.screen, **extra),
                                     stdin=subprocess.PIPE if talk else subprocess.DEVNULL,
                                     stdout=subprocess.PIPE if talk else subprocess.DEVNULL,
                                     stderr=err, start_new_session=True)
        program = Program(popen, str(windows_path), stderr_path)
        self.programs.append(program)
        return program

    def run(self, windows_path, *args, timeout=30, env=None):
        """Starts a program and waits for its exit code."""
        return self.start(windows_path, *args, env=env).wait(timeout)

    def helper(self, *args, timeout=30, env=None):
        """Runs the tests' own Windows helper (vtest.exe) and returns its exit code."""
        return self.run(self.bin / "vtest.exe", *args, timeout=timeout, env=env)

    def helper_output(self, *args, timeout=30, env=None):
        """Runs vtest.exe; returns its exit code and its output lines (UTF-8)."""
        r = run_wine(self.prefix.command("wine", str(self.bin / "vtest.exe"), *args),
                     self.prefix.env(self.screen, **(env or {})), timeout)
        return r.returncode, r.stdout.decode("utf-8", "replace").splitlines()

    def linux_pid(self, program):
        """The Linux pid of a running program of this test's prefix by its file
        name (such as "Velmora.dll"), also of one that another program started;
        None while there is none. Wine shows a program's Windows command line as
        its process's, and the prefix is in the environment it started with."""
        prefix = f"WINEPREFIX={self.prefix.path}".encode()
        for proc in Path("/proc").iterdir():
            try:
                if not proc.name.isdigit():
                    continue
                argv0 = (proc / "cmdline").read_bytes().split(b"\0")[0].decode(errors="replace")
                if argv0.replace("\\", "/").rpartition("/")[2].lower() != program.lower():
                    continue
                if prefix in (proc / "environ").read_bytes().split(b"\0"):
                    return int(proc.name)
            except OSError:
                continue  # it ended meanwhile
        return None

    def start_helper(self, *args, talk=False):
        """Starts vtest.exe and leaves it running (a window, a pattern, a preview box)."""
        return self.start(self.bin / "vtest.exe", *args, talk=talk)

    def describe(self):
        """What the test's programs did, what they logged last and which windows
        show: for a failure's report."""
        lines = []
        for program in self.programs:
            lines.append(f"{program.name}: " + ("running" if program.running()
                                                else f"ended with {program.popen.returncode}"))
            said = program.stderr().strip()
            if said:
                lines.append("  its error output, the end: " + said[-1500:].replace("\n", "\n  "))
        try:
            logged = self.prefix.trace()[-10:]
        except (OSError, UnicodeDecodeError, AssertionError):  # no user folder, or a log being written
            logged = []
        if logged:
            lines.append("the log, the end:\n  " + "\n  ".join(logged))
        try:
            shown = ", ".join(repr(t) for t in self.screen.visible_titles())
        except (OSError, subprocess.SubprocessError) as e:  # the screen itself has gone wrong
            shown = f"(not read: {e})"
        lines.append("windows shown: " + (shown or "none"))
        return "\n".join(lines)

    def close(self):
        for program in self.programs:
            program.kill()
        self.prefix.kill_server(self.screen)


def describe_sessions(sessions):
    """A failed test's report of its Wine sessions; each named by its display
    when the test had more than one screen."""
    if len(sessions) == 1:
        return sessions[0].describe()
    return "\n".join(f"on {s.screen.display}:\n  " + s.describe().replace("\n", "\n  ") for s in sessions)


class OwnScreens:
    """Screens of a test's own (another size, two monitors, no OpenGL), each
    with a Wine session of its own copied from the pristine prefix, in the
    test's folder; every one ended after the test. The sessions are also put
    in `opened`, the list its failure's report describes."""

    def __init__(self, workdir, pristine_prefix, opened):
        self.workdir, self.pristine, self.opened = Path(workdir), pristine_prefix, opened
        self.screens, self.sessions = [], []

    def session(self, screen):
        """A session on `screen`, which is ended with it. The first keeps its
        prefix and the programs' output in the test's folder, any later one in
        a folder of its own there."""
        self.screens.append(screen)
        folder = self.workdir / (f"session-{len(self.screens)}" if len(self.screens) > 1 else "")
        folder.mkdir(exist_ok=True)
        wine = WineSession(screen, self.pristine.copy_to(folder / "prefix"), folder)
        self.sessions.append(wine)
        self.opened.append(wine)
        return wine

    def close(self):
        for wine in self.sessions:
            wine.close()
        for screen in self.screens:
            screen.close()


def bmptool(*args):
    """The native bitmap tool, built from the product's bitmap code."""
    return subprocess.run([str(NATIVE_BIN / "bmptool"), *map(str, args)], capture_output=True,
                          text=True, timeout=60)


def write_picture(path, width, height, pattern):
    r = bmptool("write", path, width, height, pattern)
    if r.returncode != 0:
        raise DriverError(f"bmptool write failed: {r.stderr}")


def picture_pixel(path, x, y):
    r = bmptool("pixel", path, x, y)
    if r.returncode != 0:
        raise DriverError(f"bmptool pixel: {r.stdout}{r.stderr}")
    return tuple(int(v) for v in r.stdout.split())


# ---- music runs: the settings, a saver run, the simulated devices ----------

# The host's test build (sim/Velmora.scr) loads the stand-in winmm.dll beside it instead of Wine's own.
SIMULATED = dll_overrides("winmm=n")


def save_settings(wine, source, repeat=0, path=""):
    """Stores the settings through the real profile functions, as the dialog does."""
    assert wine.helper("ini-save", INSTALL_DIR_WIN, str(source), str(repeat), path) == 0


def sound_file(wine, name):
    (wine.install_dir / name).write_bytes(b"\0" * 64)
    return "C:\\Velmora\\" + name


class Simulator:
    """The simulated CD drive, MPEG player and wave output in a stand-in winmm.dll,
    steered through a control file; every command the host sends is logged.
    The host that hears them is its test build (sim/Velmora.scr)."""

    def __init__(self, wine, *control, folder=None):
        folder = folder or wine.install_dir  # beside the host
        shutil.copy2(wine.bin / "sim" / "winmm.dll", folder / "winmm.dll")
        # The shipped host takes winmm.dll from the system folder alone: its test
        # build, here and in every later install, takes the stand-in.
        host = wine.bin / "sim" / HOST_FILE
        wine.builds[HOST_FILE] = host
        if (folder / HOST_FILE).exists():
            shutil.copy2(host, folder / HOST_FILE)
        self.control_file = folder / "sim-control.txt"
        self.log_file = folder / "sim-log.txt"
        self.control_file.write_text("".join(line + "\n" for line in control))

    def say(self, line):
        with open(self.control_file, "a") as f:
            f.write(line + "\n")

    def log(self):
        return self.log_file.read_text().splitlines() if self.log_file.exists() else []

    def actions(self):
        """The commands other than the status queries, in order."""
        return [c for c in self.log() if not c.startswith("status ")]

    def wait_for(self, command, count=1, timeout=15):
        wait_until(lambda: self.log().count(command) >= count, timeout,
                   what=f"{count} x {command!r}")


def saver_run(wine, env=None):
    wine.install(HOST_FILE, RENDERER_FILE)
    host = wine.start(wine.install_dir / HOST_FILE, "/s", env=env)
    wine.screen.wait_window(RENDERER, timeout=30)
    return host


def take_keyboard(wine, title="vtest keys"):
    """A program's window opens during a run and takes the keyboard, as one
    that a person starts would: keys then go to it, and no window of another
    program hears them. Returns the window's X id."""
    wine.start_helper("window", title)
    window = wine.screen.wait_window(title)
    wine.screen.activate(window)
    wait_until(lambda: wine.screen.active_window() == window, 10, what=f"{title!r} to take the keyboard")
    return window


def end_run(wine, host):
    wine.screen.escape_window(RENDERER)
    assert host.wait(10) == 0


# Wine's own record of the programs' calls into the system (its relay trace):
# a program started with WINEDEBUG=RELAYED writes a line to its error output
# for each call, and its return, of the functions `record_calls` named, each
# led by the calling process's and thread's ids. A program that it starts
# writes into the same output.
RELAYED = "-all,+pid,+relay"
RELAY_LINE = re.compile(r"^([0-9a-f]{4}):([0-9a-f]{4}):(.*)$")


def record_calls(wine, *functions):
    """The functions ("user32.CreateWindowExW") that relayed programs record."""
    wine.prefix.run_quiet(wine.screen, "reg", "add", r"HKCU\Software\Wine\Debug", "/v", "RelayInclude",
                          "/t", "REG_SZ", "/d", ";".join(functions), "/f")


def relayed_calls(program):
    """(process id, thread id, the call or return as Wine wrote it) for each line recorded."""
    return [(int(m.group(1), 16), int(m.group(2), 16), m.group(3))
            for m in map(RELAY_LINE.match, program.stderr().splitlines()) if m]


def process_that_made(calls, title):
    """The process that made the window `title`, from a record that holds user32.CreateWindowExW."""
    [made] = {pid for pid, _, call in calls if call.startswith("Call user32.CreateWindowExW(") and f'L"{title}"' in call}
    return made
