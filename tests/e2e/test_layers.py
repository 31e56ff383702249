"""The layer check (scripts/include_graph.py --check) on a copy of the
sources: as they are it passes, and each include that runs against the
design's layers, planted in one file, fails it and is named."""

import shutil
import subprocess
import sys

import pytest

from wine_driver import ROOT

FOLDERS = ["common", "effect", "host", "uninstall", "bench", "tests"]
SOURCES = (".cpp", ".h", ".c", ".rc")

# (the file an include is planted in, the include line, the arrow it makes)
AGAINST_THE_LAYERS = {
    "the launcher including the renderer": ("uninstall/uninstaller_command.cpp", '#include "effect/scene.h"',
                                            "uninstall -> effect"),
    "the launcher including the host in angle brackets": ("uninstall/main.cpp", "#include <host/settings/settings_rule.h>",
                                                          "uninstall -> host/settings"),
    "the benchmark including the host": ("bench/bench_steps.cpp", '#include "../host/saver/snapshot_rule.h"',
                                         "bench -> host/saver"),
    "the renderer including a test's simulation": ("effect/renderer.cpp", '#include "../tests/sim/sim_winmm.h"',
                                                   "effect -> tests/sim"),
    "a test helper including the host's start-up": ("tests/e2e/helpers/vtest.cpp",
                                                    '#include "host/startup/start_up.h"',
                                                    "tests/e2e/helpers -> host/startup"),
    "the host including the benchmark": ("host/saver/saver_run.cpp", "#include <bench/timing.h>",
                                         "host/saver -> bench"),
    "the toolkit including the host": ("host/toolkit/forms.cpp", '#include "../settings/settings_rule.h"',
                                       "host/toolkit -> host/settings"),
}


@pytest.fixture
def sources(tmp_path):
    """A copy of the source folders and the checker, to plant includes in."""
    def not_sources(folder, names):
        return [n for n in names if "." in n and not n.endswith(SOURCES)]
    for folder in FOLDERS:
        shutil.copytree(ROOT / folder, tmp_path / folder, ignore=not_sources)
    (tmp_path / "scripts").mkdir()
    shutil.copy2(ROOT / "scripts" / "include_graph.py", tmp_path / "scripts")
    return tmp_path


def check(root):
    return subprocess.run([sys.executable, str(root / "scripts" / "include_graph.py"), "--check"],
                          capture_output=True, text=True, timeout=60)


def test_the_sources_as_they_are_keep_to_the_layers(sources):
    result = check(sources)
    assert result.returncode == 0, result.stdout
    assert "none against them" in result.stdout


@pytest.mark.parametrize("planted_in, include, arrow", AGAINST_THE_LAYERS.values(), ids=AGAINST_THE_LAYERS.keys())
def test_an_include_against_the_layers_fails_the_check(sources, planted_in, include, arrow):
    source = sources / planted_in
    source.write_text(include + "\n" + source.read_text())
    result = check(sources)
    assert result.returncode == 1, f"passed: {result.stdout}"
    assert [line for line in result.stdout.splitlines() if line.startswith(arrow + ":")], result.stdout
