"""A release people can trust. Two releases of the commit, each built from a
clean checkout of its own (other folders, file times, time zones, locales and
umasks, at other times) and signed with a throwaway certificate given the two
ways scripts/release.sh takes one, are the same bytes; every signed file, the
uninstaller inside the installer included, verifies against that certificate
and no other. Slow: two whole releases (see docs/release.md)."""

import os
import shutil
import subprocess
import time
import warnings
import zipfile
from datetime import datetime, timezone

import pytest

from names import HOST_FILE, RENDERER_FILE, UNINSTALLER_FILE
from test_packaging import product_version
from test_release import setup_program
from wine_driver import ROOT

SIGNED = [HOST_FILE, RENDERER_FILE]

# Side by side, these tests go to one worker, which makes the two releases once.
pytestmark = pytest.mark.xdist_group("two releases")


def run(*args, cwd=None, env=None, timeout=60, check=True):
    return subprocess.run(list(map(str, args)), cwd=cwd, env=env, timeout=timeout, check=check,
                          capture_output=True, text=True)


def git(*args):
    return run("git", "-C", ROOT, *args).stdout.strip()


def make_signer(folder, name):
    """A self-signed code-signing certificate and its key, as PEM files and as PKCS#12."""
    folder.mkdir()
    cert, key, p12 = folder / "cert.pem", folder / "key.pem", folder / "signer.p12"
    run("openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", f"/CN={name}",
        "-addext", "extendedKeyUsage=codeSigning", "-addext", "keyUsage=digitalSignature",
        "-keyout", key, "-out", cert)
    run("openssl", "pkcs12", "-export", "-in", cert, "-inkey", key, "-passout", "pass:throwaway", "-out", p12)
    return {"cert": cert, "key": key, "p12": p12}


@pytest.fixture(scope="module")
def signers(tmp_path_factory):
    base = tmp_path_factory.mktemp("signers")
    yield make_signer(base / "ours", "Velmora throwaway signer"), make_signer(base / "other", "Someone else")
    shutil.rmtree(base, ignore_errors=True)


@pytest.fixture(scope="module")
def checkout(tmp_path_factory):
    """Makes a clean checkout of the commit in a new folder."""
    if git("status", "--porcelain", "--untracked-files=no"):
        warnings.warn("these tests build the commit, not the changes in the work tree")
    head = git("rev-parse", "HEAD")
    base = tmp_path_factory.mktemp("checkouts")

    def make(name):
        folder = base / name
        run("git", "clone", "-q", "--shared", "--no-checkout", ROOT, folder)
        run("git", "-C", folder, "checkout", "-q", "--detach", head)
        return folder
    yield make
    shutil.rmtree(base, ignore_errors=True)


def release_env(**settings):
    env = {k: v for k, v in os.environ.items()
           if not k.startswith("VELMORA_SIGN_") and k not in ("SOURCE_DATE_EPOCH", "VELMORA_TIMESTAMP_URL")}
    env.update(settings)
    return env


def release(folder, umask, env, timeout=1800):
    return run("bash", "-c", f"umask {umask:03o} && exec bash scripts/release.sh", cwd=folder, env=env,
               timeout=timeout, check=False)


@pytest.fixture(scope="module")
def releases(checkout, signers):
    ours, _ = signers
    first = checkout("first")
    second = checkout("the second release, elsewhere")
    # Other file times for the second checkout's sources.
    old = datetime(2001, 2, 3, tzinfo=timezone.utc).timestamp()
    for path in second.rglob("*"):
        os.utime(path, (old, old), follow_symlinks=False)
    builds = [
        (first, 0o022, release_env(TZ="UTC", LC_ALL="C.UTF-8", VELMORA_SIGN_CERT=ours["cert"].read_text(),
                                   VELMORA_SIGN_KEY=str(ours["key"]))),
        (second, 0o077, release_env(TZ="Asia/Tokyo", LC_ALL="ja_JP.UTF-8", VELMORA_SIGN_PKCS12=str(ours["p12"]),
                                    VELMORA_SIGN_PASSWORD="throwaway")),
    ]
    for folder, umask, env in builds:
        started = time.monotonic()
        r = release(folder, umask, env)
        assert r.returncode == 0, f"release in {folder} failed:\n{r.stdout[-3000:]}\n{r.stderr[-3000:]}"
        assert "release: signed by" in r.stdout
        print(f"release in '{folder.name}': {time.monotonic() - started:.0f} s")
    return first / "dist", second / "dist"


def tree(folder):
    return {p.relative_to(folder).as_posix(): p.read_bytes() for p in sorted(folder.rglob("*")) if p.is_file()}


def test_two_clean_releases_are_the_same_bytes(releases):
    first, second = releases
    assert (first / "SHA256SUMS").read_text() == (second / "SHA256SUMS").read_text()
    a, b = tree(first), tree(second)
    assert sorted(a) == sorted(b)
    assert [name for name in a if a[name] != b[name]] == []


@pytest.fixture(scope="module")
def signed_files(releases, tmp_path_factory):
    """Every Authenticode-signed file of the first release, unpacked."""
    dist, _ = releases
    version = product_version()
    folder = tmp_path_factory.mktemp("signed")
    files = [dist / f"Velmora-{version}-setup.exe"]
    for arch in ("win64", "win32"):
        with zipfile.ZipFile(dist / f"Velmora-{version}-{arch}.zip") as archive:
            for name in SIGNED:
                files.append(folder / f"{arch}-{name}")
                files[-1].write_bytes(archive.read(name))
    return files


def verify(path, signer):
    return run("osslsigncode", "verify", "-CAfile", signer["cert"], "-in", path, check=False)


def test_every_signed_file_verifies_against_its_certificate_alone(signed_files, signers):
    ours, other = signers
    t = datetime.fromtimestamp(int(git("log", "-1", "--format=%ct")), timezone.utc)
    signing_time = f"Signing time: {t:%b} {t.day:2d} {t:%H:%M:%S %Y} GMT"  # as OpenSSL prints it
    for path in signed_files:
        r = verify(path, ours)
        assert r.returncode == 0 and "Signature verification: ok" in r.stdout, f"{path.name}:\n{r.stdout}{r.stderr}"
        assert signing_time in r.stdout, f"{path.name} is not signed at the commit's time:\n{r.stdout}"
        assert verify(path, other).returncode != 0, f"{path.name} verifies against a stranger's certificate"


def test_the_checksums_are_signed_too(releases, signers, tmp_path):
    dist, _ = releases
    ours, other = signers

    def cms_verify(content, signer):
        return run("openssl", "cms", "-verify", "-binary", "-inform", "DER", "-in", dist / "SHA256SUMS.p7s",
                   "-content", content, "-CAfile", signer["cert"], "-purpose", "any", "-out", os.devnull,
                   check=False).returncode

    assert cms_verify(dist / "SHA256SUMS", ours) == 0
    assert cms_verify(dist / "SHA256SUMS", other) != 0
    forged = tmp_path / "SHA256SUMS"
    forged.write_text((dist / "SHA256SUMS").read_text().replace("0", "1", 1))
    assert cms_verify(forged, ours) != 0


def test_the_read_me_says_that_the_release_is_signed_and_by_whom(releases):
    for dist in releases:
        with zipfile.ZipFile(dist / f"Velmora-{product_version()}-win64.zip") as archive:
            readme = archive.read("Read me.txt").decode()
        assert "This release is signed" in readme and "CN = Velmora throwaway signer" in readme


def test_a_download_address_without_tls_stops_the_release_before_it_builds(checkout):
    folder = checkout("plain-http")
    r = run("bash", "scripts/release.sh", "-DVELMORA_DOWNLOAD_URL=http://velmora.example/{version}/",
            cwd=folder, env=release_env(), timeout=300, check=False)
    assert r.returncode != 0 and "must be an https:// address" in r.stderr, r.stdout + r.stderr
    assert not (folder / "dist").exists() and not list(folder.glob("build/*/bin/Velmora.*"))
    shutil.rmtree(folder)


def test_the_installed_uninstaller_is_signed(releases, signers, wine):
    dist, _ = releases
    assert wine.run(setup_program(wine, product_version(), dist), "/S", timeout=120) == 0
    [installed] = wine.prefix.drive_c.glob("users/*/AppData/Local/Programs/Velmora")
    for name in ["Uninstall.exe", UNINSTALLER_FILE, *SIGNED]:
        r = verify(installed / name, signers[0])
        assert r.returncode == 0 and "Signature verification: ok" in r.stdout, f"{name}:\n{r.stdout}{r.stderr}"


@pytest.mark.parametrize("case", ["certificate alone", "key alone", "both ways at once", "wrong password",
                                  "someone else's key", "no such file"])
def test_faulty_credentials_stop_the_release_before_it_builds(case, checkout, signers, tmp_path):
    ours, other = signers
    settings = {
        "certificate alone": {"VELMORA_SIGN_CERT": str(ours["cert"])},
        "key alone": {"VELMORA_SIGN_KEY": str(ours["key"])},
        "both ways at once": {"VELMORA_SIGN_CERT": str(ours["cert"]), "VELMORA_SIGN_KEY": str(ours["key"]),
                              "VELMORA_SIGN_PKCS12": str(ours["p12"]), "VELMORA_SIGN_PASSWORD": "throwaway"},
        "wrong password": {"VELMORA_SIGN_PKCS12": str(ours["p12"]), "VELMORA_SIGN_PASSWORD": "guess"},
        "someone else's key": {"VELMORA_SIGN_CERT": str(ours["cert"]), "VELMORA_SIGN_KEY": str(other["key"])},
        "no such file": {"VELMORA_SIGN_CERT": str(tmp_path / "none.pem"), "VELMORA_SIGN_KEY": str(ours["key"])},
    }[case]
    folder = checkout(case.replace(" ", "-").replace("'", ""))
    r = release(folder, 0o022, release_env(**settings), timeout=120)
    assert r.returncode != 0 and r.stderr.startswith("release: "), r.stdout + r.stderr
    assert not (folder / "build").exists() and not (folder / "dist").exists()
    shutil.rmtree(folder)
