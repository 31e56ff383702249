"""The release that scripts/release.sh makes: the archives, their checksums,
and the per-user installer and its uninstaller under Wine."""

import hashlib
import zipfile

import pytest

from test_packaging import product_version
from wine_driver import ROOT, WIN_BIN, wait_until

DIST = ROOT / "dist"
DESKTOP = r"HKCU\Control Panel\Desktop"
UNINSTALL = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Velmora"
PREVIOUS = r"C:\windows\system32\previous.scr"


@pytest.fixture(scope="module")
def version():
    v = product_version()
    if not (DIST / f"Velmora-{v}-setup.exe").exists():
        pytest.fail("dist/ is missing: make it with scripts/release.sh")
    return v


@pytest.mark.parametrize("arch", ["win64", "win32"])
def test_each_archive_holds_the_two_programs_and_a_read_me(version, arch):
    with zipfile.ZipFile(DIST / f"Velmora-{version}-{arch}.zip") as archive:
        assert sorted(archive.namelist()) == ["Read me.txt", "Velmora.dll", "Velmora.scr"]
        for name in ("Velmora.scr", "Velmora.dll"):
            assert archive.read(name) == (ROOT / "build" / arch / "bin" / name).read_bytes()
        assert b"\r\n" in archive.read("Read me.txt"), "Windows' line ends"


def test_checksums_match(version):
    lines = (DIST / "SHA256SUMS").read_text().splitlines()
    listed = {name: digest for digest, name in (line.split() for line in lines)}
    assert set(listed) == {f"Velmora-{version}-win64.zip", f"Velmora-{version}-win32.zip",
                           f"Velmora-{version}-setup.exe"}
    for name, digest in listed.items():
        assert hashlib.sha256((DIST / name).read_bytes()).hexdigest() == digest, name


def test_install_use_and_remove_without_a_trace(wine, version):
    prefix, screen = wine.prefix, wine.screen
    prefix.run_quiet(screen, "reg", "add", DESKTOP, "/v", "SCRNSAVE.EXE", "/d", PREVIOUS, "/f")

    assert wine.run(DIST / f"Velmora-{version}-setup.exe", "/S", timeout=120) == 0
    [installed] = prefix.drive_c.glob("users/*/AppData/Local/Programs/Velmora")
    assert sorted(p.name for p in installed.iterdir()) == ["Read me.txt", "Uninstall.exe", "Velmora.dll", "Velmora.scr"]
    assert (installed / "Velmora.scr").read_bytes() == (WIN_BIN / "Velmora.scr").read_bytes()
    chosen = prefix.reg_value(screen, DESKTOP, "SCRNSAVE.EXE")
    assert chosen.lower().endswith(r"\appdata\local\programs\velmora\velmora.scr"), chosen
    assert prefix.reg_value(screen, DESKTOP, "ScreenSaveActive") == "1"
    assert prefix.reg_value(screen, UNINSTALL, "DisplayName") == "Velmora"
    assert prefix.reg_value(screen, UNINSTALL, "DisplayVersion") == version
    assert prefix.reg_value(screen, UNINSTALL, "Publisher") == "The Velmora developers"
    assert prefix.reg_value(screen, UNINSTALL, "DisplayIcon").endswith(r"\Velmora.scr,0")
    assert int(prefix.reg_value(screen, UNINSTALL, "EstimatedSize"), 16) > 0
    [shortcut] = prefix.drive_c.glob("users/*/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Velmora settings.lnk")

    # The installed host works from its new folder: a saver run, then the dialog.
    host = wine.start(installed / "Velmora.scr", "/s")
    screen.wait_window("Velmora_VC", timeout=30)
    screen.escape_window("Velmora_VC")
    assert host.wait(10) == 0
    dialog = wine.start(installed / "Velmora.scr", "/c")
    screen.wait_window("<Velmora>", timeout=30)
    assert wine.helper("close", "<Velmora>") == 0
    assert dialog.wait(15) == 0

    # What the programs leave behind goes too: the settings and the user's snapshot.
    assert wine.helper("ini-save", prefix.windows_path(installed), "1", "3", "") == 0
    assert (installed / "Velmora.ini").exists()
    local = installed.parents[1] / "Velmora"
    local.mkdir(exist_ok=True)
    (local / "Velmora.bmp").write_bytes(b"BM")

    assert wine.run(installed / "Uninstall.exe", "/S", timeout=60) == 0
    # The uninstaller runs on from a copy of itself in the temporary folder.
    wait_until(lambda: not installed.exists(), 60, what="the program folder to go")
    wait_until(lambda: not prefix.reg_key_exists(screen, UNINSTALL), 30, what="the uninstall entry to go")
    assert not local.exists()
    assert not shortcut.exists()
    assert not prefix.reg_key_exists(screen, r"HKCU\Software\Velmora")
    assert prefix.reg_value(screen, DESKTOP, "SCRNSAVE.EXE") == PREVIOUS
