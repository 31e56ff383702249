"""The shipped programs (the two side by side, and the installer's
Uninstall.exe): Windows GUI programs, needing nothing but what every Windows
has, each with its manifest, version and name."""

import importlib.util
import re
import subprocess
import sys

import pytest

from names import HOST_FILE, PRODUCT, RENDERER_FILE
from wine_driver import ROOT

SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "msvcrt.dll", "winmm.dll", "advapi32.dll",
               "opengl32.dll", "glu32.dll", "comdlg32.dll", "shell32.dll", "msimg32.dll",
               "wtsapi32.dll"}
# Those Windows always loads from its own folder (its known DLLs), whatever
# lies beside the program; any other is bound at its first call, from there too.
KNOWN_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "advapi32.dll", "msvcrt.dll"}
# The Windows each manifest GUID stands for (Windows 10's also stands for 11).
SUPPORTED_OS = {
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}": (6, 1), "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}": (6, 2),
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}": (6, 3), "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}": (10, 0),
}


def build_minimum():
    """The oldest Windows the programs run on, as the build asks for it in
    their headers (cmake/windows_programs.cmake, its one place); the README
    and "Read me.txt" say the same (test_docs.py)."""
    cmake = (ROOT / "cmake" / "windows_programs.cmake").read_text()
    return tuple(int(re.search(rf"set\(WINDOWS_MINIMUM_{part} (\d+)\)", cmake).group(1))
                 for part in ("MAJOR", "MINOR"))


WINDOWS_MINIMUM = build_minimum()


SHIPPED = [HOST_FILE, RENDERER_FILE, "Uninstall.exe"]


def product_version():
    header = (ROOT / "build" / "win64" / "generated" / "version.h").read_text()
    return re.search(r'#define VELMORA_VERSION "([^"]+)"', header).group(1)


def resources(path):
    """The resource script windres makes of a built file."""
    return subprocess.run(["x86_64-w64-mingw32-windres", "-i", str(path), "-O", "rc"],
                          capture_output=True, text=True, timeout=60, check=True).stdout


def manifest(path):
    data = path.read_bytes()
    start = data.index(b"<?xml")
    return data[start:data.index(b"</assembly>", start)].decode()


def pe_header(path):
    return subprocess.run(["x86_64-w64-mingw32-objdump", "-p", str(path)], capture_output=True,
                          text=True, timeout=60, check=True).stdout


def pe_facts(path):
    out = pe_header(path)
    dlls = {line.split()[-1].lower() for line in out.splitlines() if "DLL Name:" in line}
    subsystem = next(line.split()[1] for line in out.splitlines() if line.startswith("Subsystem"))
    return dlls, int(subsystem, 16)


@pytest.mark.parametrize("arch", ["win64", "win32"])
@pytest.mark.parametrize("name", SHIPPED)
def test_shipped_file_needs_only_system_dlls(arch, name):
    path = ROOT / "build" / arch / "bin" / name
    assert path.exists(), "every shipped program is built into one folder per architecture"
    dlls, subsystem = pe_facts(path)
    assert dlls <= SYSTEM_DLLS, f"needs more than Windows has: {sorted(dlls - SYSTEM_DLLS)}"
    assert subsystem == 2, "a Windows GUI program: no console window"


@pytest.mark.parametrize("arch", ["win64", "win32"])
@pytest.mark.parametrize("name", SHIPPED)
def test_shipped_file_loads_at_its_start_only_libraries_windows_takes_from_its_own_folder(arch, name):
    dlls, _ = pe_facts(ROOT / "build" / arch / "bin" / name)
    assert dlls <= KNOWN_DLLS, f"found beside the program first: {sorted(dlls - KNOWN_DLLS)}"


@pytest.mark.parametrize("arch", ["win64", "win32"])
@pytest.mark.parametrize("name", SHIPPED)
def test_shipped_file_carries_its_manifest_and_version(arch, name):
    path = ROOT / "build" / arch / "bin" / name
    text = manifest(path)
    assert 'level="asInvoker"' in text
    assert ">true/pm</dpiAware>" in text and ">PerMonitorV2, PerMonitor</dpiAwareness>" in text
    # Only the host asks for the current common controls (its combo box and file chooser).
    assert ("Microsoft.Windows.Common-Controls" in text) == (name == HOST_FILE)

    script = resources(path)
    version = product_version()
    values = dict(re.findall(r'VALUE "(\w+)", "([^"]*)"', script))
    assert values["ProductName"] == PRODUCT
    assert values["ProductVersion"] == values["FileVersion"] == version
    assert values["OriginalFilename"] == name
    assert "Copyright" in values["LegalCopyright"]
    assert re.search(r"FILEVERSION " + ", ".join(version.split(".")) + ", 0", script)
    assert re.search(r"^1 14 /\* RT_GROUP_ICON \*/", script, re.M), "the program's icon"


def header_versions(path):
    """The Windows version the header asks for (the loader's) and the subsystem's."""
    fields = dict(line.split()[:2] for line in pe_header(path).splitlines() if re.match(r"(Major|Minor)\w+Version\s", line))
    return tuple((int(fields[f"Major{kind}Version"]), int(fields[f"Minor{kind}Version"]))
                 for kind in ("OSystem", "Subsystem"))


@pytest.mark.parametrize("arch", ["win64", "win32"])
@pytest.mark.parametrize("name", SHIPPED)
def test_shipped_file_states_one_oldest_windows_in_its_header_and_manifest(arch, name):
    path = ROOT / "build" / arch / "bin" / name
    listed = re.findall(r'supportedOS Id="([^"]+)"', manifest(path))
    assert set(listed) <= set(SUPPORTED_OS), f"unknown Windows in the manifest: {listed}"
    assert listed and min(SUPPORTED_OS[guid] for guid in listed) == WINDOWS_MINIMUM, "the manifest's oldest Windows"
    assert header_versions(path) == (WINDOWS_MINIMUM, WINDOWS_MINIMUM), "the header's Windows and subsystem versions"


@pytest.mark.parametrize("arch", ["win64", "win32"])
def test_the_host_is_named_velmora(arch):
    script = resources(ROOT / "build" / arch / "bin" / HOST_FILE)
    # String 1 is the name Windows' screen-saver list shows.
    assert re.search(r'STRINGTABLE\s+BEGIN\s+1, "Velmora"', script)


def late_import_check():
    """The build's check of the late-bound slots (cmake/check_late_imports.py), as a module."""
    spec = importlib.util.spec_from_file_location("check_late_imports", ROOT / "cmake" / "check_late_imports.py")
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


@pytest.mark.parametrize("arch", ["win64", "win32"])
def test_the_build_fails_naming_each_late_function_whose_slot_points_at_no_thunk(arch, tmp_path):
    """The renderer as built passes the check its link runs; a copy with one
    slot emptied and one pointed outside the image fails it, and each is named."""
    check = late_import_check()
    built = ROOT / "build" / arch / "bin" / RENDERER_FILE
    link_map = ROOT / "build" / arch / "maps" / "velmora_effect.map"
    image = check.Image(built.read_bytes())
    slots = {(library, function): slot for library, function, slot, _ in
             check.late_slots(image, check.descriptors(link_map.read_text()).values())}
    assert {("shell32.dll", "CommandLineToArgvW"), ("opengl32.dll", "glEnd")} <= set(slots)
    data = bytearray(image.data)
    width = 8 if image.wide else 4
    for (library, function), value in {("shell32.dll", "CommandLineToArgvW"): 0,
                                       ("opengl32.dll", "glEnd"): image.base + image.size + 16}.items():
        at, _ = image.place(slots[library, function])
        data[at:at + width] = value.to_bytes(width, "little")
    damaged = tmp_path / RENDERER_FILE
    damaged.write_bytes(bytes(data))

    def run(program):
        r = subprocess.run([sys.executable, str(ROOT / "cmake" / "check_late_imports.py"), str(program),
                            str(link_map)], capture_output=True, text=True, timeout=60)
        return r.returncode, r.stderr.splitlines()

    assert run(built) == (0, [])
    code, said = run(damaged)
    outside = f"0x{image.base + image.size + 16:x}, outside the image"
    assert code == 1 and len(said) == 2, said
    assert said[0].startswith("Velmora.dll: glEnd of opengl32.dll ") and said[0].endswith(outside), said
    assert said[1].startswith("Velmora.dll: CommandLineToArgvW of shell32.dll ") and said[1].endswith("is 0"), said
