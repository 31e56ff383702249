"""The test driver's own screens: one whose window manager cannot start on its
display is started again on another, and what the window manager printed is
told, as a warning when another display served, in the error when none did."""

import subprocess

import pytest

import wine_driver
from wine_driver import DriverError, XScreen

# What openbox prints, on its standard output, when it cannot open its display.
CANNOT_OPEN = "Openbox-Message: Failed to open the display from the DISPLAY environment variable."

# A window manager that cannot start on the display named in $FAILS_ON (the
# first it is started on, when that file is empty), or on any with "every".
FAILING_WM = f"""#!/bin/sh
[ -s "$FAILS_ON" ] || echo "$DISPLAY" > "$FAILS_ON"
failing=$(cat "$FAILS_ON")
if [ "$failing" = every ] || [ "$failing" = "$DISPLAY" ]; then
    echo "{CANNOT_OPEN}"
    exit 1
fi
exec openbox "$@"
"""


@pytest.fixture
def failing_wm(tmp_path, monkeypatch):
    """The file that names where the window manager cannot start."""
    wm = tmp_path / "wm"
    wm.write_text(FAILING_WM)
    wm.chmod(0o755)
    fails_on = tmp_path / "fails-on"
    fails_on.write_text("")
    monkeypatch.setenv("FAILS_ON", str(fails_on))
    monkeypatch.setattr(wine_driver, "WINDOW_MANAGER", (str(wm), "--sm-disable"))
    return fails_on


def wm_checks_in(screen):
    r = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=screen.env,
                       capture_output=True, text=True, timeout=10)
    return "window id" in r.stdout


def test_a_screen_whose_window_manager_cannot_start_starts_again_on_another_display(failing_wm):
    with pytest.warns(RuntimeWarning) as told:
        screen = XScreen(640, 480)
    try:
        failed_on = failing_wm.read_text().strip()
        assert screen.display != failed_on
        assert wm_checks_in(screen), "no window manager on the screen"
        assert screen.geometry("-root") == (0, 0, 640, 480)
    finally:
        screen.close()
    said = str(told[0].message)
    assert f"on {failed_on}: ended with 1, saying: {CANNOT_OPEN}" in said, said


def test_a_screen_whose_window_manager_starts_nowhere_says_what_it_printed(failing_wm):
    failing_wm.write_text("every\n")
    with pytest.raises(DriverError) as failed:
        XScreen(640, 480)
    said = str(failed.value)
    assert said.count(f"ended with 1, saying: {CANNOT_OPEN}") == wine_driver.SCREEN_STARTS, said
