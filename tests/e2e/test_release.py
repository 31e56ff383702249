"""The release that scripts/release.sh makes: the archives, their checksums,
the read-me and the licence, the winget manifests, and the per-user installer
and its uninstaller under Wine."""

import hashlib
import re
import zipfile

import pytest
import yaml

from test_packaging import pe_facts, product_version, resources
from wine_driver import ROOT, wait_until

DIST = ROOT / "dist"
WINGET = DIST / "winget"
PACKAGE = "Velmora.Velmora"
DESKTOP = r"HKCU\Control Panel\Desktop"
UNINSTALL_KEYS = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall"
PREVIOUS = r"C:\windows\system32\previous.scr"
PUBLISHER = "The Velmora developers"
LICENCE_LINE = "Copyright (c) 2026 The Velmora developers"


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
            for kind, suffix in (("version", ""), ("installer", ".installer"),
                                 ("defaultLocale", ".locale.en-US"))}


@pytest.mark.parametrize("arch", ["win64", "win32"])
def test_each_archive_holds_the_programs_the_read_me_and_the_licence(version, arch, tmp_path):
    with zipfile.ZipFile(DIST / f"Velmora-{version}-{arch}.zip") as archive:
        assert archive.namelist() == ["Velmora.scr", "Velmora.dll", "Read me.txt", "LICENSE.txt"]
        assert archive.read("LICENSE.txt") == windows_text((ROOT / "LICENSE").read_text())
        readme = archive.read("Read me.txt").decode()
        for name in ("Velmora.scr", "Velmora.dll"):
            program = tmp_path / name
            program.write_bytes(archive.read(name))
            _, subsystem = pe_facts(program)
            values = dict(re.findall(r'VALUE "(\w+)", "([^"]*)"', resources(program)))
            assert subsystem == 2 and values["ProductVersion"] == version, name
            assert values["LegalCopyright"].startswith(LICENCE_LINE), name
            assert "MIT License" in values["LegalCopyright"] and "LICENSE.txt" in values["LegalCopyright"]
    assert "\r\n" in readme and "\n" not in readme.replace("\r\n", ""), "Windows' line ends throughout"
    assert readme.startswith(f"Velmora {version} - ")
    assert release_setting("VELMORA_HOME_URL") in readme
    assert "MIT License" in readme and LICENCE_LINE in readme
    assert not re.search(r"@\w+@", readme), "every place-holder filled in"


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
        f"{PACKAGE}{s}.yaml" for s in ("", ".installer", ".locale.en-US"))
    for kind, manifest in manifests.items():
        assert manifest["ManifestType"] == kind and manifest["ManifestVersion"] == "1.6.0"
        assert manifest["PackageIdentifier"] == PACKAGE and manifest["PackageVersion"] == version
    values = dict(re.findall(r'VALUE "(\w+)", "([^"]*)"', resources(setup)))
    assert values["ProductVersion"] == version

    installer = manifests["installer"]
    [entry] = installer["Installers"]
    assert entry["InstallerSha256"].lower() == hashlib.sha256(setup.read_bytes()).hexdigest()
    folder = release_setting("VELMORA_DOWNLOAD_URL").replace("{version}", version).rstrip("/")
    assert entry["InstallerUrl"] == f"{folder}/{setup.name}" and entry["Architecture"] == "x64"
    assert (installer["InstallerType"], installer["Scope"]) == ("nullsoft", "user")
    assert installer["InstallerSwitches"] == {"Silent": "/S", "SilentWithProgress": "/S"}
    assert installer["AppsAndFeaturesEntries"] == [{"DisplayName": "Velmora", "Publisher": PUBLISHER,
                                                    "DisplayVersion": version, "ProductCode": "Velmora"}]

    locale = manifests["defaultLocale"]
    assert locale["PackageLocale"] == manifests["version"]["DefaultLocale"]
    assert (locale["License"], locale["Publisher"], locale["Copyright"]) == ("MIT", PUBLISHER, LICENCE_LINE)
    assert locale["PackageUrl"] == release_setting("VELMORA_HOME_URL")
    assert len(locale["ShortDescription"]) <= 256


def test_install_use_and_remove_without_a_trace(wine, version, manifests):
    """Installed as winget would (its silent switch), the entry it leaves is the
    one the manifests name; the uninstaller takes everything away again."""
    prefix, screen = wine.prefix, wine.screen
    installer = manifests["installer"]
    uninstall = UNINSTALL_KEYS + "\\" + installer["ProductCode"]
    prefix.run_quiet(screen, "reg", "add", DESKTOP, "/v", "SCRNSAVE.EXE", "/d", PREVIOUS, "/f")

    setup = DIST / f"Velmora-{version}-setup.exe"
    assert wine.run(setup, *installer["InstallerSwitches"]["Silent"].split(), timeout=120) == 0
    [installed] = prefix.drive_c.glob("users/*/AppData/Local/Programs/Velmora")
    assert sorted(p.name for p in installed.iterdir()) == [
        "LICENSE.txt", "Read me.txt", "Uninstall.exe", "Velmora.dll", "Velmora.scr"]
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
    wait_until(lambda: not prefix.reg_key_exists(screen, uninstall), 30, what="the uninstall entry to go")
    assert not local.exists()
    assert not shortcut.exists()
    assert not prefix.reg_key_exists(screen, r"HKCU\Software\Velmora")
    assert prefix.reg_value(screen, DESKTOP, "SCRNSAVE.EXE") == PREVIOUS
