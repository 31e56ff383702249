"""The release that scripts/release.sh makes: the archives, their checksums,
the read-me and the licence, the winget manifests, and the per-user installer
and its uninstaller under Wine."""

import hashlib
import json
import os
import re
import shutil
import tempfile
import zipfile
from pathlib import Path

import jsonschema
import pytest
import yaml

from names import (DIALOG, HOST_FILE, LOG_FILE, OLD_LOG_FILE, PRODUCT, RENDERER, RENDERER_FILE, SETTINGS_FILE,
                   SNAPSHOT_FILE, UNINSTALLER_FILE)
from test_packaging import manifest as embedded_manifest, pe_facts, product_version, resources
from wine_driver import ROOT, lit_frame, wait_until

DIST = ROOT / "dist"
WINGET = DIST / "winget"
PACKAGE = "Velmora.Velmora"
DESKTOP = r"HKCU\Control Panel\Desktop"
UNINSTALL_KEYS = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall"
PREVIOUS = r"C:\windows\system32\previous.scr"
OTHER = r"C:\windows\system32\other.scr"
SAVER_VALUES = ("SCRNSAVE.EXE", "ScreenSaveActive")
ENTRY = UNINSTALL_KEYS + r"\Velmora"
# A folder of the user's, that may hold files under the names of ours.
WORK = r"C:\Work\proj"
TOOLS = r"C:\Tools\Velmora"
WINGET_SCHEMAS = ROOT.parent / "shared" / "winget-schema-1.12.0"
# Each manifest's kind, the ending of its file name, and its schema.
MANIFEST_FILES = {"version": ("", "manifest.version.1.12.0.json"),
                  "installer": (".installer", "manifest.installer.1.12.0.json"),
                  "defaultLocale": (".locale.en-US", "manifest.defaultLocale.1.12.0.json")}
PUBLISHER = "The Velmora developers"
LICENCE_LINE = "Copyright (c) 2026 The Velmora developers"
# What an install holds; Uninstall.exe starts the real uninstaller beside it.
# A desktop of one colour, which the effect's tinted layers never give exactly.
ZIP_DESKTOP = (58, 110, 165)
INSTALLED_FILES = ["LICENSE.txt", "Read me.txt", "Uninstall.exe", UNINSTALLER_FILE, RENDERER_FILE,
                   HOST_FILE]


@pytest.fixture(scope="module")
def version():
    v = product_version()
    if not (DIST / f"Velmora-{v}-setup.exe").exists():
        pytest.fail("dist/ is missing: make it with scripts/release.sh")
    return v


def release_setting(name):
    """A CMake setting of the release's own build."""
    cache = (ROOT / "build" / "release-win64" / "CMakeCache.txt").read_text()
    return re.search(rf"^{name}:STRING=(.*)$", cache, re.M).group(1)


def windows_text(text):
    return text.replace("\n", "\r\n").encode()


@pytest.fixture(scope="module")
def manifests():
    return {kind: yaml.safe_load((WINGET / f"{PACKAGE}{suffix}.yaml").read_text(encoding="utf-8"))
            for kind, (suffix, _) in MANIFEST_FILES.items()}


@pytest.mark.parametrize("arch", ["win64", "win32"])
def test_each_archive_holds_the_programs_the_read_me_and_the_licence(version, arch, tmp_path):
    with zipfile.ZipFile(DIST / f"Velmora-{version}-{arch}.zip") as archive:
        assert archive.namelist() == [HOST_FILE, RENDERER_FILE, "Read me.txt", "LICENSE.txt"]
        assert archive.read("LICENSE.txt") == windows_text((ROOT / "LICENSE").read_text())
        readme = archive.read("Read me.txt").decode()
        for name in (HOST_FILE, RENDERER_FILE):
            program = tmp_path / name
            program.write_bytes(archive.read(name))
            _, subsystem = pe_facts(program)
            values = dict(re.findall(r'VALUE "(\w+)", "([^"]*)"', resources(program)))
            assert subsystem == 2 and values["ProductVersion"] == version, name
            assert values["LegalCopyright"].startswith(LICENCE_LINE), name
            assert "MIT License" in values["LegalCopyright"] and "LICENSE.txt" in values["LegalCopyright"]
    assert "\r\n" in readme and "\n" not in readme.replace("\r\n", ""), "Windows' line ends throughout"
    assert "This release is not signed" in readme
    assert readme.startswith(f"Velmora {version} - ")
    assert release_setting("VELMORA_HOME_URL") in readme
    assert "MIT License" in readme and LICENCE_LINE in readme
    assert not re.search(r"@\w+@", readme), "every place-holder filled in"


@pytest.mark.win32
def test_each_archive_unpacked_covers_the_desktop_with_the_effect_and_ends_on_escape(wine, version):
    """The archive of the test's architecture, unpacked into a folder of its
    own as a person would, runs a saver run on a coloured desktop."""
    folder = wine.prefix.unix_path(r"C:\Unpacked\Velmora")
    folder.mkdir(parents=True)
    with zipfile.ZipFile(DIST / f"Velmora-{version}-{wine.prefix.arch}.zip") as archive:
        archive.extractall(folder)
    screen = wine.screen
    screen.fill_desktop(ZIP_DESKTOP)
    try:
        host = wine.start(folder / HOST_FILE, "/s")
        screen.wait_window(RENDERER, timeout=30)
        # The squares grown, and none of the desktop showing, in every shot once it is covered.
        wait_until(lambda: lit_frame(screen).count_colour(ZIP_DESKTOP) == 0, 30, interval=0.5,
                   what="the effect to cover the desktop")
        assert all(lit_frame(screen).count_colour(ZIP_DESKTOP) == 0 for _ in range(3)), "the desktop shows"
        screen.escape_window(RENDERER)
        assert host.wait(10) == 0
    finally:
        screen.fill_desktop((0, 0, 0))  # the shared screen's own black
    assert not list((wine.prefix.velmora_folder() / "crashes").glob("*.dmp")), "a crash report"


def test_checksums_match(version):
    lines = (DIST / "SHA256SUMS").read_text().splitlines()
    listed = {name: digest for digest, name in (line.split() for line in lines)}
    assert set(listed) == {f"Velmora-{version}-win64.zip", f"Velmora-{version}-win32.zip",
                           f"Velmora-{version}-setup.exe"}
    for name, digest in listed.items():
        assert hashlib.sha256((DIST / name).read_bytes()).hexdigest() == digest, name


def test_winget_manifests_describe_the_built_installer(version, manifests):
    setup = DIST / f"Velmora-{version}-setup.exe"
    assert sorted(p.name for p in WINGET.iterdir()) == sorted(
        f"{PACKAGE}{suffix}.yaml" for suffix, _ in MANIFEST_FILES.values())
    for kind, manifest in manifests.items():
        assert manifest["ManifestType"] == kind and manifest["ManifestVersion"] == "1.12.0"
        assert manifest["PackageIdentifier"] == PACKAGE and manifest["PackageVersion"] == version
    values = dict(re.findall(r'VALUE "(\w+)", "([^"]*)"', resources(setup)))
    assert values["ProductVersion"] == version
    assert ">true</dpiAware>" in embedded_manifest(setup), "the installer's pages are sharp at every scale"

    installer = manifests["installer"]
    [entry] = installer["Installers"]
    assert entry["InstallerSha256"].lower() == hashlib.sha256(setup.read_bytes()).hexdigest()
    folder = release_setting("VELMORA_DOWNLOAD_URL").replace("{version}", version).rstrip("/")
    assert entry["InstallerUrl"] == f"{folder}/{setup.name}" and entry["Architecture"] == "x64"
    assert (installer["InstallerType"], installer["Scope"]) == ("nullsoft", "user")
    assert installer["InstallModes"] == ["interactive", "silent", "silentWithProgress"]
    assert installer["InstallerSwitches"] == {"Silent": "/S", "SilentWithProgress": "/S"}
    assert installer["AppsAndFeaturesEntries"] == [{"DisplayName": PRODUCT, "Publisher": PUBLISHER,
                                                    "DisplayVersion": version, "ProductCode": PRODUCT}]

    locale = manifests["defaultLocale"]
    assert locale["PackageLocale"] == manifests["version"]["DefaultLocale"]
    assert (locale["License"], locale["Publisher"], locale["Copyright"]) == ("MIT", PUBLISHER, LICENCE_LINE)
    assert locale["PackageUrl"] == release_setting("VELMORA_HOME_URL")
    assert len(locale["ShortDescription"]) <= 256


def test_winget_manifests_are_valid_against_the_published_schemas():
    # The official schemas are not ours to ship: CI keeps a copy beside the clone.
    if not WINGET_SCHEMAS.is_dir():
        pytest.skip(f"the published winget schemas are not at {WINGET_SCHEMAS} (only CI has them)")
    for kind, (suffix, schema_file) in MANIFEST_FILES.items():
        schema = json.loads((WINGET_SCHEMAS / schema_file).read_text(encoding="utf-8"))
        text = (WINGET / f"{PACKAGE}{suffix}.yaml").read_text(encoding="utf-8")
        assert text.splitlines()[0] == f"# yaml-language-server: $schema={schema['$id']}", kind
        # Dates as text, as winget reads them: an unquoted date would load as a date and fail.
        errors = [f"{'/'.join(map(str, e.path))}: {e.message}" for e in jsonschema.Draft7Validator(
            schema, format_checker=jsonschema.FormatChecker()).iter_errors(yaml.safe_load(text))]
        assert not errors, f"{kind}: {errors}"


def installed_folders(wine):
    return list(wine.prefix.drive_c.glob("users/*/AppData/Local/Programs/Velmora"))


def shortcuts(wine):
    return list(wine.prefix.drive_c.glob(
        "users/*/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Velmora*"))


def setup_program(wine, version, dist=DIST):
    """The release's installer, which is for 64-bit Windows only: a test that
    would run it on the 32-bit programs is skipped, saying so."""
    if wine.prefix.arch != "win64":
        pytest.skip("the installer is for 64-bit Windows only")
    return dist / f"Velmora-{version}-setup.exe"


def install(wine, version, *args):
    assert wine.run(setup_program(wine, version), "/S", *args, timeout=120) == 0


def uninstall(wine, folder):
    assert wine.run(folder / "Uninstall.exe", "/S", timeout=60) == 0
    # Gone by the time Uninstall.exe ends (a test of its own below); waited for all the same.
    wait_until(lambda: not folder.exists(), 60, what="the program folder to go")
    wait_until(lambda: not wine.prefix.reg_key_exists(wine.screen, ENTRY), 30, what="the uninstall entry to go")


def saver_values(wine):
    return {name: wine.prefix.reg_value(wine.screen, DESKTOP, name) for name in SAVER_VALUES}


def set_saver_values(wine, values):
    for name, value in values.items():
        if value is None:
            wine.prefix.run_quiet(wine.screen, "reg", "delete", DESKTOP, "/v", name, "/f")
        else:
            wine.prefix.run_quiet(wine.screen, "reg", "add", DESKTOP, "/v", name, "/d", value, "/f")
    assert saver_values(wine) == values


def is_velmora(saver, folder=None):
    return bool(saver) and saver.lower().endswith(
        (folder.lower() if folder else r"\appdata\local\programs\velmora") + r"\velmora.scr")


def watch_settings(wine):
    """The test helper's window, told of every change of a system setting as every program is."""
    watcher = wine.start_helper("settings", talk=True)
    assert watcher.line() == "ready"
    return watcher


SAVER_SETTINGS_BEFORE = {
    "no screen-saver values at all": {"SCRNSAVE.EXE": None, "ScreenSaveActive": None},
    "another saver, on": {"SCRNSAVE.EXE": PREVIOUS, "ScreenSaveActive": "1"},
    "another saver, switched off": {"SCRNSAVE.EXE": PREVIOUS, "ScreenSaveActive": "0"},
    "no saver, but switched on": {"SCRNSAVE.EXE": None, "ScreenSaveActive": "1"},
}


@pytest.mark.parametrize("before", SAVER_SETTINGS_BEFORE.values(), ids=SAVER_SETTINGS_BEFORE.keys())
def test_uninstall_gives_back_the_screen_saver_settings_exactly_and_windows_is_told(wine, version, before):
    set_saver_values(wine, before)
    watcher = watch_settings(wine)
    install(wine, version)
    assert watcher.line().startswith("setting 17 "), "SPI_SETSCREENSAVEACTIVE, broadcast"
    values = saver_values(wine)
    assert is_velmora(values["SCRNSAVE.EXE"]) and values["ScreenSaveActive"] == "1", values

    [installed] = installed_folders(wine)
    uninstall(wine, installed)
    assert watcher.line().startswith("setting 17 ")
    assert saver_values(wine) == before, "each value as it was; one that was absent is absent again"
    watcher.kill()


def test_an_upgrade_keeps_the_users_choice_of_screen_saver(wine, version):
    install(wine, version)
    [installed] = installed_folders(wine)
    # Chosen again by the user: Velmora stays chosen, and is told so.
    watcher = watch_settings(wine)
    before = saver_values(wine)
    install(wine, version)
    assert saver_values(wine) == before
    assert watcher.line().startswith("setting 17 ")
    watcher.kill()

    # Another saver chosen since: the upgrade leaves it, and so does the uninstaller.
    chosen = {"SCRNSAVE.EXE": OTHER, "ScreenSaveActive": "0"}
    set_saver_values(wine, chosen)
    install(wine, version)
    assert saver_values(wine) == chosen
    assert installed_folders(wine) == [installed]
    uninstall(wine, installed)
    assert saver_values(wine) == chosen


def test_an_upgrade_goes_to_the_folder_of_the_install_before_and_keeps_the_settings(wine, version):
    install(wine, version, "/D=" + TOOLS)
    tools = wine.prefix.unix_path(TOOLS + "\\")
    assert (tools / HOST_FILE).is_file() and not installed_folders(wine)
    assert wine.helper("ini-save", TOOLS, "1", "3", "") == 0
    settings = (tools / SETTINGS_FILE).read_bytes()

    install(wine, version)  # as winget upgrade does
    install(wine, version, r"/D=C:\Elsewhere")  # and with another location asked for
    assert (tools / SETTINGS_FILE).read_bytes() == settings
    assert not installed_folders(wine) and not wine.prefix.unix_path("C:\\Elsewhere\\").exists()
    entries = wine.prefix.run_quiet(wine.screen, "reg", "query", UNINSTALL_KEYS).stdout.decode(errors="replace")
    assert len(re.findall(r"\\Velmora\r?$", entries, re.M)) == 1, "one uninstall entry"
    assert wine.prefix.reg_value(wine.screen, ENTRY, "InstallLocation").lower() == TOOLS.lower()
    assert is_velmora(saver_values(wine)["SCRNSAVE.EXE"], TOOLS)
    assert len(shortcuts(wine)) == 1

    uninstall(wine, tools)
    assert not shortcuts(wine)


def test_an_uninstall_while_a_file_is_in_use_removes_nothing(wine, version):
    install(wine, version)
    [installed] = installed_folders(wine)
    files = sorted(p.name for p in installed.iterdir())
    values = saver_values(wine)
    locker = wine.start_helper("lock", wine.prefix.windows_path(installed / RENDERER_FILE), talk=True)
    assert locker.line() == "locked"

    # In place (_?=), so that the uninstaller's own exit code comes back.
    assert wine.run(installed / "Uninstall.exe", "/S", "_?=" + wine.prefix.windows_path(installed),
                    timeout=60) == 2, "a silent uninstall that could not remove says so by its code"
    assert sorted(p.name for p in installed.iterdir()) == files
    assert saver_values(wine) == values
    assert wine.prefix.reg_key_exists(wine.screen, ENTRY)
    assert wine.prefix.reg_key_exists(wine.screen, r"HKCU\Software\Velmora")

    locker.kill()
    uninstall(wine, installed)


def quiet_uninstall(wine, folder, appended="", env=None, current=None, line=None):
    """Runs the entry's QuietUninstallString exactly as stored, as winget does
    (with what a caller appended to it, and with the current folder
    `current`, else the test helper's), or the command line `line`, and waits
    for it to end: its exit code, and whether `folder` was still there the
    moment it ended."""
    line = (line or wine.prefix.reg_value(wine.screen, ENTRY, "QuietUninstallString")) + appended
    where = ("run-in", wine.prefix.windows_path(current)) if current else ("run",)
    code, said = wine.helper_output(*where, line, wine.prefix.windows_path(folder), timeout=120, env=env)
    assert code == 0 and len(said) == 2 and said[0].startswith("ended "), (line, code, said)
    return int(said[0].split()[1]), said[1] == "there"


def temporary_folder(wine):
    """The user's temporary folder, %TEMP%, as the programs see it."""
    said = wine.prefix.run_quiet(wine.screen, "cmd", "/c", "echo %TEMP%").stdout.decode().strip()
    return wine.prefix.unix_path(said)


def private_copies(wine, temporary=None):
    """The folders the uninstall made for its copy of the uninstaller, in the
    temporary folder (the user's %TEMP% unless another is given)."""
    return list((temporary or temporary_folder(wine)).glob("Velmora-uninstall-*"))


def launcher_left(wine, temporary=None):
    """What an uninstall that went through leaves in the temporary folder: one
    private folder holding only Uninstall.exe, which ran to the end from there
    (moved there, or the copy that removed the install folder after it), for
    the next uninstall to remove."""
    [left] = private_copies(wine, temporary)
    wait_until(lambda: sorted(p.name for p in left.iterdir()) == ["Uninstall.exe"], 30,
               what="only Uninstall.exe to be left in " + left.name)
    return left


def assert_uninstalled_at_once(wine, folder, appended="", current=None):
    """The quiet uninstall ends with 0, and by then the folder and the entry are gone."""
    assert quiet_uninstall(wine, folder, appended, current=current) == (0, False)
    assert not folder.exists()
    assert not wine.prefix.reg_key_exists(wine.screen, ENTRY)


@pytest.mark.parametrize("started_in", ["another folder", "the install folder"])
def test_the_quiet_uninstall_ends_once_velmora_is_gone(wine, version, started_in):
    install(wine, version)
    [installed] = installed_folders(wine)
    # Gone by the time it has ended, not some time later; also when started
    # from its own folder, as Explorer starts a program: a process's current
    # folder cannot be removed.
    assert_uninstalled_at_once(wine, installed, current=installed if started_in == "the install folder" else None)
    launcher_left(wine)


@pytest.mark.parametrize("asked", ["a folder elsewhere", "the install folder's parent", "no folder"])
def test_a_quiet_uninstall_asked_to_remove_another_folder_refuses_and_changes_nothing(wine, version, asked):
    before = SAVER_SETTINGS_BEFORE["another saver, on"]
    set_saver_values(wine, before)
    install(wine, version)
    [installed] = installed_folders(wine)
    chosen = saver_values(wine)
    folder = {"a folder elsewhere": r"C:\Elsewhere", "the install folder's parent": wine.prefix.windows_path(
        installed.parent), "no folder": ""}[asked]

    assert quiet_uninstall(wine, installed, " /D=" + folder) == (4, True)
    assert sorted(p.name for p in installed.iterdir()) == INSTALLED_FILES
    assert wine.prefix.reg_key_exists(wine.screen, ENTRY)
    assert wine.prefix.reg_key_exists(wine.screen, r"HKCU\Software\Velmora")
    assert saver_values(wine) == chosen
    # The line names what was asked, or that nothing was.
    line = wine.prefix.wait_trace("Uninstall.exe removes its own folder")
    assert (f"remove {folder} (" if folder else 'remove the folder "/D=" names (it names none;') in line, line
    assert not list(temporary_folder(wine).glob("~nsu*")) and not private_copies(wine)

    # Nothing was lost: removed as asked, it gives back the saver chosen before.
    assert_uninstalled_at_once(wine, installed)
    assert saver_values(wine) == before


def plant_users_files(folder):
    """Files of the user's under the names of an install's files and of its settings file."""
    folder.mkdir(parents=True, exist_ok=True)
    for name in INSTALLED_FILES + [SETTINGS_FILE]:
        (folder / name).write_bytes(b"the user's own " + name.encode())


def untouched(wine, *folders):
    """What an uninstall that refuses leaves as it was: each folder's files and
    their bytes, the uninstall entry, Velmora's own key (the saver settings to
    give back), the saver settings and the Start-menu link."""
    return ({str(f): {p.name: p.read_bytes() if p.is_file() else "a folder" for p in f.iterdir()} if f.exists()
             else "gone" for f in folders},
            wine.prefix.reg_key_exists(wine.screen, ENTRY), wine.prefix.reg_key_exists(wine.screen, r"HKCU\Software\Velmora"),
            saver_values(wine), sorted(p.name for p in shortcuts(wine)))


# The real uninstaller started by hand from the install folder, not by
# Uninstall.exe. With "_?=" it runs in place and its exit code is its own;
# without, the stub it is built on starts a copy of it in %TEMP%\~nsu*.tmp on
# the folder (/D= or its own) and ends with 0 at once, before any of its
# script has run.
DIRECT_RUNS = {
    "in place, on a folder of the user's": ["/S", "_?=" + WORK],
    "in place, on its own folder": ["/S", "_?={own}"],
    "on a folder of the user's": ["/S", "/D=" + WORK],
    "on its own folder": ["/S"],
    "with its pages, on its own folder": [],
}


@pytest.mark.parametrize("arguments", DIRECT_RUNS.values(), ids=DIRECT_RUNS.keys())
def test_the_uninstaller_run_directly_refuses_and_changes_nothing(wine, version, arguments):
    install(wine, version)
    [installed] = installed_folders(wine)
    work = wine.prefix.unix_path(WORK + "\\")
    plant_users_files(work)
    before = untouched(wine, installed, work)
    arguments = [a.replace("{own}", wine.prefix.windows_path(installed)) for a in arguments]

    runner = wine.start(installed / UNINSTALLER_FILE, *arguments)
    if "/S" not in arguments:
        # It says where Velmora is removed from.
        box = wine.screen.wait_window(f"Velmora {version} Uninstall")
        assert untouched(wine, installed, work) == before
        wine.screen.activate(box)
        wine.screen.xdotool("key", "Escape")
    code = runner.wait(60)
    if any(a.startswith("_?=") for a in arguments):
        assert code == 6, "refused, by its own exit code"
    else:
        assert code == 0, "the stub's own, once its copy has started"
        wait_until(lambda: wine.linux_pid("Un.exe") is None, 60, what="the uninstaller's copy to end")
    assert untouched(wine, installed, work) == before


@pytest.mark.parametrize("where", ["a folder of the user's", "the install folder's parent"])
def test_an_uninstall_of_another_folder_than_the_one_the_entry_names_refuses_and_changes_nothing(wine, version,
                                                                                                where):
    install(wine, version)
    [installed] = installed_folders(wine)
    other = wine.prefix.unix_path(WORK + "\\") if where == "a folder of the user's" else installed.parent
    plant_users_files(other)
    # Uninstall.exe and the uninstaller there, as in a copy of the install
    # folder: Uninstall.exe removes its own folder, the uninstaller only the
    # install that the entry names.
    for name in ("Uninstall.exe", UNINSTALLER_FILE):
        shutil.copy2(installed / name, other / name)
    before = untouched(wine, installed, other)

    launcher = wine.prefix.windows_path(other / "Uninstall.exe")
    assert quiet_uninstall(wine, other, line=f'"{launcher}" /S') == (4, True)
    assert untouched(wine, installed, other) == before
    assert "the uninstall entry names another folder" in wine.prefix.wait_trace("the uninstaller's exit code")
    assert not private_copies(wine)
    assert_uninstalled_at_once(wine, installed)


@pytest.mark.parametrize("entry", ["gone", "naming a folder without Velmora"])
def test_an_install_that_the_entry_does_not_name_is_removed_from_its_own_folder(wine, version, entry):
    install(wine, version)
    [installed] = installed_folders(wine)
    if entry == "gone":
        wine.prefix.run_quiet(wine.screen, "reg", "delete", ENTRY, "/f")
    else:  # the install folder moved by hand
        moved = installed.with_name("Velmora moved")
        installed.rename(moved)
        installed = moved

    launcher = wine.prefix.windows_path(installed / "Uninstall.exe")
    assert quiet_uninstall(wine, installed, line=f'"{launcher}" /S') == (0, False)
    assert not wine.prefix.reg_key_exists(wine.screen, ENTRY)


@pytest.mark.parametrize("written", ["as installed", "in capitals with a final backslash"])
def test_a_quiet_uninstall_told_its_own_folder_removes_it(wine, version, written):
    install(wine, version)
    [installed] = installed_folders(wine)
    own = wine.prefix.windows_path(installed)
    asked = own if written == "as installed" else own.upper() + "\\"
    assert_uninstalled_at_once(wine, installed, " /D=" + asked)
    assert not list(temporary_folder(wine).glob("~nsu*"))
    launcher_left(wine)


def test_the_quiet_uninstall_fails_while_a_file_is_in_use_and_works_when_tried_again(wine, version):
    install(wine, version)
    [installed] = installed_folders(wine)
    locker = wine.start_helper("lock", wine.prefix.windows_path(installed / RENDERER_FILE), talk=True)
    assert locker.line() == "locked"

    assert quiet_uninstall(wine, installed) == (2, True), "the real result: nothing was removed"
    assert sorted(p.name for p in installed.iterdir()) == INSTALLED_FILES
    assert wine.prefix.reg_key_exists(wine.screen, ENTRY)
    assert not private_copies(wine)

    locker.kill()
    assert_uninstalled_at_once(wine, installed)


def test_a_quiet_uninstall_that_cannot_run_the_uninstaller_fails_and_says_why(wine, version):
    install(wine, version)
    [installed] = installed_folders(wine)
    (installed / UNINSTALLER_FILE).unlink()

    assert quiet_uninstall(wine, installed) == (3, True), "not run: never 0"
    assert wine.prefix.reg_key_exists(wine.screen, ENTRY)
    assert UNINSTALLER_FILE in wine.prefix.wait_trace("copy ")
    assert not private_copies(wine)


@pytest.fixture
def temporary_on_another_drive(wine):
    """The user's %TEMP% on drive T:, a folder on another file system than
    drive C:'s, as on a second disk or a RAM disk: a move between the two is
    no rename. Gives the folder."""
    place = Path(tempfile.mkdtemp(prefix="velmora-drive-t-", dir="/dev/shm"))
    try:
        assert os.stat(place).st_dev != os.stat(wine.prefix.drive_c).st_dev, "T: on a file system of its own"
        (wine.prefix.path / "dosdevices" / "t:").symlink_to(place)
        (place / "Temp").mkdir()
        for name in ("TEMP", "TMP"):
            wine.prefix.run_quiet(wine.screen, "reg", "add", r"HKCU\Environment", "/v", name, "/d", r"T:\Temp", "/f")
        assert wine.prefix.run_quiet(wine.screen, "cmd", "/c", "echo %TEMP%").stdout.decode().strip() == r"T:\Temp"
        yield place / "Temp"
    finally:
        shutil.rmtree(place, ignore_errors=True)


def test_a_quiet_uninstall_with_the_temporary_folder_on_another_drive(wine, version, temporary_on_another_drive):
    temporary = temporary_on_another_drive
    before = SAVER_SETTINGS_BEFORE["another saver, on"]
    set_saver_values(wine, before)
    install(wine, version)
    [installed] = installed_folders(wine)

    # Uninstall.exe cannot leave a folder it still runs from: not 0, then.
    assert quiet_uninstall(wine, installed) == (5, True), "Velmora removed, but the folder was still there"
    assert not wine.prefix.reg_key_exists(wine.screen, ENTRY)
    assert saver_values(wine) == before
    # It goes once Uninstall.exe has ended; what stays in T:\Temp is the copy
    # of it that removed it, in a private folder the next uninstall removes.
    wait_until(lambda: not installed.exists(), 30, what="the program folder to go")
    remover = launcher_left(wine, temporary)
    assert sorted(p.name for p in temporary.iterdir()) == [remover.name]


def test_a_copy_left_by_an_uninstall_that_was_killed_goes_with_the_next(wine, version):
    install(wine, version)
    [installed] = installed_folders(wine)
    line = wine.prefix.reg_value(wine.screen, ENTRY, "UninstallString")
    runner = wine.start_helper("run", line, wine.prefix.windows_path(installed), talk=True)
    title = f"Velmora {version} Uninstall: Confirmation"
    window = wine.screen.wait_window(title)
    assert wine.helper("kill", "Uninstall.exe") == 0
    assert runner.line(30).startswith("ended ")
    # The uninstaller goes on without it, and is cancelled: its copy stays.
    wine.screen.activate(window)
    wine.screen.xdotool("key", "Escape")
    wine.screen.wait_no_window(title)
    wait_until(lambda: wine.helper("kill", UNINSTALLER_FILE) == 1, 30, what="the uninstaller to end")
    [left] = private_copies(wine)
    assert (left / UNINSTALLER_FILE).exists()

    assert_uninstalled_at_once(wine, installed)
    assert not left.exists()
    launcher_left(wine)


def test_folders_already_there_under_the_first_names_tried_are_never_taken(wine, version):
    install(wine, version)
    [installed] = installed_folders(wine)
    # The test build of Uninstall.exe tries the names the test gives first,
    # one an attempt; both are taken, the first attempt's and the next one's.
    shutil.copy2(wine.bin / "test" / "Uninstall.exe", installed / "Uninstall.exe")
    taken = [temporary_folder(wine) / f"Velmora-uninstall-taken-{n}" for n in (1, 2)]
    for folder in taken:
        folder.mkdir()
        (folder / UNINSTALLER_FILE).write_bytes(b"put here by another program")

    names = "|".join(folder.name for folder in taken)
    assert quiet_uninstall(wine, installed, env={"VELMORA_UNINSTALL_FIRST_FOLDERS": names}) == (0, False)
    for folder in taken:
        assert [(p.name, p.read_bytes()) for p in folder.iterdir()] == [
            (UNINSTALLER_FILE, b"put here by another program")], folder.name
    [own] = set(private_copies(wine)) - set(taken)
    assert [p.name for p in own.iterdir()] == ["Uninstall.exe"]


# What a folder named as a stale private folder of ours holds that is not only
# ours: the sweep leaves it whole. Our two files' names with the user's bytes,
# beside a file and a folder of the user's; or a link to a folder of the
# user's that holds only files under our names.
STALE_LOOKALIKES = ["a user's files beside ours", "a link to a folder of the user's"]


@pytest.mark.parametrize("planted", STALE_LOOKALIKES)
def test_the_sweep_of_stale_private_folders_leaves_what_is_not_only_ours(wine, version, planted):
    install(wine, version)
    [installed] = installed_folders(wine)
    stale = temporary_folder(wine) / "Velmora-uninstall-11-22-33"
    if planted == "a user's files beside ours":
        users = stale
        users.mkdir()
        (users / "notes.txt").write_text("the user's own")
        (users / "drafts").mkdir()
        (users / "drafts" / "Uninstall.exe").write_bytes(b"the user's own")
    else:
        users = wine.prefix.unix_path(WORK + "\\")
        users.mkdir(parents=True)
        stale.symlink_to(users, target_is_directory=True)
    for name in ("Uninstall.exe", UNINSTALLER_FILE):
        (users / name).write_bytes(b"the user's own " + name.encode())
    before = sorted((str(p.relative_to(users)), p.read_bytes() if p.is_file() else None) for p in users.rglob("*"))

    assert quiet_uninstall(wine, installed) == (0, False)
    assert sorted((str(p.relative_to(users)), p.read_bytes() if p.is_file() else None)
                  for p in users.rglob("*")) == before
    assert stale.is_symlink() == (users != stale)
    [own] = set(private_copies(wine)) - {stale}
    assert [p.name for p in own.iterdir()] == ["Uninstall.exe"]


def test_a_quiet_uninstall_that_leaves_a_file_of_the_users_does_not_say_velmora_is_gone(wine, version):
    install(wine, version)
    [installed] = installed_folders(wine)
    (installed / "notes.txt").write_text("the user's own")

    assert quiet_uninstall(wine, installed) == (5, True)
    assert [p.name for p in installed.iterdir()] == ["notes.txt"]
    assert not wine.prefix.reg_key_exists(wine.screen, ENTRY)


def test_an_upgrade_over_a_release_whose_uninstall_exe_is_the_uninstaller_itself(wine, version):
    install(wine, version)
    [installed] = installed_folders(wine)
    # The files of an earlier release: the real uninstaller under the entry's name.
    (installed / UNINSTALLER_FILE).replace(installed / "Uninstall.exe")

    install(wine, version)
    assert sorted(p.name for p in installed.iterdir()) == INSTALLED_FILES
    assert_uninstalled_at_once(wine, installed)


def test_the_uninstall_string_shows_the_uninstallers_pages_and_waits_for_them(wine, version):
    install(wine, version)
    [installed] = installed_folders(wine)
    line = wine.prefix.reg_value(wine.screen, ENTRY, "UninstallString")
    runner = wine.start_helper("run", line, wine.prefix.windows_path(installed), talk=True)
    window = wine.screen.wait_window(f"Velmora {version} Uninstall: Confirmation")
    assert runner.running(), "the uninstall goes on while its pages show"
    wine.screen.activate(window)
    wine.screen.xdotool("key", "Escape")  # Cancel
    assert [runner.line(30), runner.line()] == ["ended 1", "there"], "cancelled: nothing removed"
    assert sorted(p.name for p in installed.iterdir()) == INSTALLED_FILES


def test_install_use_and_remove_without_a_trace(wine, version, manifests):
    """Installed as winget would (its silent switch), the entry it leaves is the
    one the manifests name; the uninstaller takes everything away again."""
    prefix, screen = wine.prefix, wine.screen
    installer = manifests["installer"]
    uninstall = UNINSTALL_KEYS + "\\" + installer["ProductCode"]
    prefix.run_quiet(screen, "reg", "add", DESKTOP, "/v", "SCRNSAVE.EXE", "/d", PREVIOUS, "/f")

    setup = setup_program(wine, version)
    assert wine.run(setup, *installer["InstallerSwitches"]["Silent"].split(), timeout=120) == 0
    [installed] = installed_folders(wine)
    assert sorted(p.name for p in installed.iterdir()) == INSTALLED_FILES
    with zipfile.ZipFile(DIST / f"Velmora-{version}-win64.zip") as archive:
        for name in archive.namelist():
            assert (installed / name).read_bytes() == archive.read(name), "the archive's very files"
    chosen = prefix.reg_value(screen, DESKTOP, "SCRNSAVE.EXE")
    assert chosen.lower().endswith(r"\appdata\local\programs\velmora\velmora.scr"), chosen
    assert prefix.reg_value(screen, DESKTOP, "ScreenSaveActive") == "1"
    [entry] = installer["AppsAndFeaturesEntries"]
    for name in ("DisplayName", "DisplayVersion", "Publisher"):
        assert prefix.reg_value(screen, uninstall, name) == entry[name], name
    assert prefix.reg_value(screen, uninstall, "URLInfoAbout") == release_setting("VELMORA_HOME_URL")
    assert prefix.reg_value(screen, uninstall, "DisplayIcon").endswith(r"\Velmora.scr,0")
    assert int(prefix.reg_value(screen, uninstall, "EstimatedSize"), 16) > 0
    [shortcut] = prefix.drive_c.glob("users/*/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Velmora settings.lnk")

    # The installed host works from its new folder: a saver run, then the dialog.
    host = wine.start(installed / HOST_FILE, "/s")
    screen.wait_window(RENDERER, timeout=30)
    screen.escape_window(RENDERER)
    assert host.wait(10) == 0
    dialog = wine.start(installed / HOST_FILE, "/c")
    screen.wait_window(DIALOG, timeout=30)
    assert wine.helper("close", DIALOG) == 0
    assert dialog.wait(15) == 0

    # What the programs leave behind goes too: the settings, a snapshot of a
    # killed run, the log and the crash reports.
    assert wine.helper("ini-save", prefix.windows_path(installed), "1", "3", "") == 0
    assert (installed / SETTINGS_FILE).exists()
    local = installed.parents[1] / PRODUCT
    (local / "crashes").mkdir(parents=True, exist_ok=True)
    for name in (SNAPSHOT_FILE, LOG_FILE, OLD_LOG_FILE, "crashes/Velmora.scr-1.dmp"):
        (local / name).write_bytes(b"left by a run")

    assert wine.run(installed / "Uninstall.exe", "/S", timeout=60) == 0
    # Gone by the time Uninstall.exe ends (a test of its own below); waited for all the same.
    wait_until(lambda: not installed.exists(), 60, what="the program folder to go")
    wait_until(lambda: not prefix.reg_key_exists(screen, uninstall), 30, what="the uninstall entry to go")
    assert not local.exists()
    assert not shortcut.exists()
    assert not prefix.reg_key_exists(screen, r"HKCU\Software\Velmora")
    assert prefix.reg_value(screen, DESKTOP, "SCRNSAVE.EXE") == PREVIOUS
