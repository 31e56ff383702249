import shutil
import tempfile
from pathlib import Path

import pytest

from wine_driver import WIN_BIN, NATIVE_BIN, WinePrefix, WineSession, XScreen


def pytest_sessionstart(session):
    for needed in (WIN_BIN / "Velmora.dll", WIN_BIN / "vtest.exe", NATIVE_BIN / "bmptool"):
        if not needed.exists():
            raise pytest.UsageError(f"{needed} is missing: build first (scripts/build.sh)")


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
def pristine_prefix(session_dir, screen):
    prefix = WinePrefix.create(session_dir / "pristine", screen)
    yield prefix
    prefix.kill_server(screen)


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
