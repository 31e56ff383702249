"""The two shipped files: side by side, Windows GUI programs, needing nothing
but what every Windows has."""

import subprocess

import pytest

from wine_driver import ROOT

SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "msvcrt.dll", "winmm.dll",
               "opengl32.dll", "glu32.dll", "comdlg32.dll", "shell32.dll", "msimg32.dll"}


def pe_facts(path):
    out = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", str(path)], capture_output=True,
                         text=True, timeout=60, check=True).stdout
    dlls = {line.split()[-1].lower() for line in out.splitlines() if "DLL Name:" in line}
    subsystem = next(line.split()[1] for line in out.splitlines() if line.startswith("Subsystem"))
    return dlls, int(subsystem, 16)


@pytest.mark.parametrize("arch", ["win64", "win32"])
@pytest.mark.parametrize("name", ["Velmora.scr", "Velmora.dll"])
def test_shipped_file_needs_only_system_dlls(arch, name):
    path = ROOT / "build" / arch / "bin" / name
    assert path.exists(), "both files are built into one folder per architecture"
    dlls, subsystem = pe_facts(path)
    assert dlls <= SYSTEM_DLLS, f"needs more than Windows has: {sorted(dlls - SYSTEM_DLLS)}"
    assert subsystem == 2, "a Windows GUI program: no console window"
