"""The end-to-end tests' fixtures. One run, or each of its workers when the
tests run side by side (pytest -n), has its own folder, a screen its tests
share and a pristine Wine prefix for each architecture they ask for; every
test gets a folder of its own in it, and its Wine sessions (`wine` on the
shared screen, or `own` on screens of its own) are described in its report
when it fails."""

import os
import shutil
import tempfile
import time
from pathlib import Path

import pytest

import contract
from names import RENDERER_FILE
from wine_driver import (NATIVE_BIN, OwnScreens, WinePrefix, WineSession, XScreen, describe_sessions,
                         win_bin, wine32_missing)

ARCHITECTURES = ("win64", "win32")

# Why a test marked `alone` does not run beside others.
ALONE = "measures time or processor use, so it runs alone"


def pytest_addoption(parser):
    parser.addoption("--arch", choices=ARCHITECTURES,
                     help="run every test on this architecture's programs alone, under its Wine "
                          "(by default the 64-bit ones, and the tests marked win32 on both)")


def pytest_configure(config):
    if contract.PROBLEMS:  # a name the tests read that the programs do not write
        raise pytest.UsageError("; ".join(contract.PROBLEMS))
    config.addinivalue_line("markers", f"alone: {ALONE}, after the others (scripts/test.sh)")
    config.addinivalue_line("markers", "win32: runs on the 32-bit programs under the 32-bit Wine too")


def pytest_xdist_auto_num_workers(config):
    """pytest -n auto: as many workers as this run has cores to spare, the
    cores it may use (taskset's) less what other programs keep busy now.
    PYTEST_XDIST_AUTO_NUM_WORKERS names a number instead."""
    if os.environ.get("PYTEST_XDIST_AUTO_NUM_WORKERS"):
        return None  # the plugin's own reading of it
    return spare_cores()


def spare_cores(seconds=1.0):
    """The cores of this process's set that were idle over the last moment, at least one."""
    mine = os.sched_getaffinity(0)

    def idle_and_all():
        times = {}
        with open("/proc/stat") as stat:
            for line in stat:
                name, *ticks = line.split()
                if name[:3] == "cpu" and name[3:].isdigit() and int(name[3:]) in mine:
                    ticks = [int(t) for t in ticks[:8]]
                    times[name] = (ticks[3] + ticks[4], sum(ticks))  # idle and waiting for I/O, of all
        return times

    before = idle_and_all()
    time.sleep(seconds)
    after = idle_and_all()
    idle = sum((after[c][0] - before[c][0]) / max(1, after[c][1] - before[c][1]) for c in after if c in before)
    return max(1, round(idle))


def pytest_sessionstart(session):
    archs = [session.config.getoption("--arch") or "win64"]
    for needed in [NATIVE_BIN / "bmptool"] + [win_bin(a) / n for a in archs for n in (RENDERER_FILE, "vtest.exe")]:
        if not needed.exists():
            raise pytest.UsageError(f"{needed} is missing: build first (scripts/build.sh)")


# Side by side, the files of the longest tests are handed out first, so that
# the short ones fill the workers' last minutes: the two releases, the ways of
# dying that wait out a held lock (a minute each), the installs, the monitors.
LONGEST_FIRST = ("test_release_trust.py", "test_trace.py", "test_release.py", "test_screens.py")


def pytest_collection_modifyitems(config, items):
    """Side by side (a worker of pytest -n), the longest files first, and the
    tests that measure time or processor use skipped: the others' load would
    be in their figures."""
    if not os.environ.get("PYTEST_XDIST_WORKER"):
        return

    def rank(item):
        name = item.path.name
        return LONGEST_FIRST.index(name) if name in LONGEST_FIRST else len(LONGEST_FIRST)
    items.sort(key=rank)
    for item in items:
        if item.get_closest_marker("alone"):
            item.add_marker(pytest.mark.skip(reason=f"{ALONE}: run it without -n"))


def pytest_generate_tests(metafunc):
    """The architecture is a parameter of every test that runs programs (its
    prefix comes from pristine_prefix): the 64-bit one, or --arch's; a test
    marked win32 runs on both, its rows named by architecture."""
    if "pristine_prefix" not in metafunc.fixturenames:
        return
    forced = metafunc.config.getoption("--arch")
    if forced:
        metafunc.parametrize("arch", [forced])
    elif metafunc.definition.get_closest_marker("win32"):
        metafunc.parametrize("arch", ARCHITECTURES)


@pytest.fixture(scope="session")
def session_dir():
    path = Path(tempfile.mkdtemp(prefix="velmora-e2e-"))
    yield path
    shutil.rmtree(path, ignore_errors=True)


@pytest.fixture(scope="session")
def screen():
    s = XScreen()
    yield s
    s.close()


class PristinePrefixes:
    """The run's pristine prefixes, one per architecture, each made when a test first needs it."""

    def __init__(self, folder, screen):
        self.folder, self.screen, self.made = folder, screen, {}

    def get(self, arch):
        if arch not in self.made:
            self.made[arch] = WinePrefix.create(self.folder / f"pristine-{arch}", self.screen, arch)
        return self.made[arch]

    def close(self):
        for prefix in self.made.values():
            prefix.kill_server(self.screen)


@pytest.fixture(scope="session")
def pristine_prefixes(session_dir, screen):
    prefixes = PristinePrefixes(session_dir, screen)
    yield prefixes
    prefixes.close()


@pytest.fixture
def arch():
    """The architecture of the programs a test runs, and of its Wine (see pytest_generate_tests)."""
    return "win64"


@pytest.fixture
def pristine_prefix(pristine_prefixes, arch):
    """The pristine prefix of the test's architecture; a 32-bit test is skipped,
    saying why, where no 32-bit Wine can run."""
    if arch == "win32" and wine32_missing():
        pytest.skip(f"not run on the 32-bit programs: {wine32_missing()}")
    if not (win_bin(arch) / "vtest.exe").exists():
        pytest.fail(f"{win_bin(arch)} holds no programs: build first (scripts/build.sh)")
    return pristine_prefixes.get(arch)


@pytest.hookimpl(tryfirst=True)
def pytest_runtest_setup(item):
    item.wine_sessions = []  # this run's, which its report describes


def opened_sessions(request):
    """The list of the test's Wine sessions, which its report describes."""
    return request.node.wine_sessions


@pytest.fixture
def workdir(request, session_dir):
    """The test's own folder (prefixes, the programs' output, screenshots), removed after it."""
    path = Path(tempfile.mkdtemp(prefix=request.node.name.replace("/", "_")[:100] + "-", dir=session_dir))
    yield path
    shutil.rmtree(path, ignore_errors=True)


@pytest.fixture
def wine(request, workdir, screen, pristine_prefix):
    """A fresh copy of the pristine prefix for one test, on the shared screen,
    its pointer where a new screen has it."""
    screen.centre_pointer()
    session = WineSession(screen, pristine_prefix.copy_to(workdir / "prefix"), workdir)
    opened_sessions(request).append(session)
    yield session
    session.close()


@pytest.fixture
def own(request, workdir, pristine_prefix):
    """Screens of the test's own, each with a fresh copy of the pristine prefix."""
    made = OwnScreens(workdir, pristine_prefix, opened_sessions(request))
    yield made
    made.close()


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item, call):
    """A failing test's report tells what its Wine programs did, read before
    its folder with their output is removed."""
    outcome = yield
    report = outcome.get_result()
    sessions = getattr(item, "wine_sessions", [])
    if report.failed and sessions and report.when in ("setup", "call"):
        report.sections.append(("Wine programs", describe_sessions(sessions)))
