import shutil
import tempfile
from pathlib import Path

import pytest

from wine_driver import NATIVE_BIN, WinePrefix, WineSession, XScreen, win_bin, wine32_missing

ARCHITECTURES = ("win64", "win32")


def pytest_addoption(parser):
    parser.addoption("--arch", choices=ARCHITECTURES,
                     help="run every test on this architecture's programs alone, under its Wine "
                          "(by default the 64-bit ones, and the tests marked win32 on both)")


def pytest_configure(config):
    config.addinivalue_line("markers", "win32: runs on the 32-bit programs under the 32-bit Wine too")


def pytest_sessionstart(session):
    archs = [session.config.getoption("--arch") or "win64"]
    for needed in [NATIVE_BIN / "bmptool"] + [win_bin(a) / n for a in archs for n in ("Velmora.dll", "vtest.exe")]:
        if not needed.exists():
            raise pytest.UsageError(f"{needed} is missing: build first (scripts/build.sh)")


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


@pytest.fixture
def arch():
    """The architecture of the programs a test runs, and of its Wine (see pytest_generate_tests)."""
    return "win64"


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


@pytest.fixture(scope="session")
def pristine_prefixes(session_dir, screen):
    """The session's pristine prefix of each architecture, made at its first use."""
    made = {}

    def of(arch):
        if arch not in made:
            made[arch] = WinePrefix.create(session_dir / f"pristine-{arch}", screen, arch)
        return made[arch]
    yield of
    for prefix in made.values():
        prefix.kill_server(screen)


@pytest.fixture
def pristine_prefix(pristine_prefixes, arch):
    """The pristine prefix of the test's architecture; a 32-bit test is skipped,
    saying why, where no 32-bit Wine can run."""
    if arch == "win32" and wine32_missing():
        pytest.skip(f"not run on the 32-bit programs: {wine32_missing()}")
    if not (win_bin(arch) / "vtest.exe").exists():
        pytest.fail(f"{win_bin(arch)} holds no programs: build first (scripts/build.sh)")
    return pristine_prefixes(arch)


@pytest.fixture
def wine(request, session_dir, screen, pristine_prefix):
    """A fresh copy of the pristine prefix for one test, cleaned up after it."""
    workdir = session_dir / request.node.name.replace("/", "_")
    workdir.mkdir()
    prefix = pristine_prefix.copy_to(workdir / "prefix")
    session = WineSession(screen, prefix, workdir)
    request.node.wine_session = session
    yield session
    session.close()
    shutil.rmtree(workdir, ignore_errors=True)


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item, call):
    """A failing test's report tells what its Wine programs did, read before
    the workdir with their output is removed."""
    outcome = yield
    report = outcome.get_result()
    session = getattr(item, "wine_session", None)
    if report.failed and session is not None and report.when in ("setup", "call"):
        report.sections.append(("Wine programs", session.describe()))
