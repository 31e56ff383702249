#!/usr/bin/env bash
# Installs what building and testing need on Debian 12, skipping what is there.
# Runs as root (or through sudo). Safe to run again.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ make pkg-config
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix mingw-w64-tools
  # native unit tests and the fuzz target
  libgtest-dev clang libclang-rt-14-dev
  # running the Windows programs: the machine's Wine is 64-bit only, software OpenGL
  wine wine64 libgl1-mesa-dri libglu1-mesa
  # the 32-bit programs' Wine, in an i386 chroot of its own (scripts/wine32.sh)
  debootstrap
  # the X screen and driving it
  xvfb xauth openbox xdotool x11-utils imagemagick
  # two monitors for Wine (Xorg's dummy driver, placed with xrandr) and a one-colour desktop (xsetroot)
  xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils
  # Japanese text in the dialogs, and a Japanese locale for code page 932 runs
  fonts-ipafont-gothic locales
  # the release: archives, the per-user installer, signing
  zip nsis osslsigncode openssl
  # test driver
  python3 python3-pytest python3-yaml
  # the end-to-end tests side by side, each on its own screens and prefix
  python3-pytest-xdist
  # the winget manifests checked against the published schemas
  python3-jsonschema
  # helpers used by the scripts
  procps psmisc ca-certificates git
  # the picture of the include arrows between the folders (docs/layers.png)
  graphviz
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO=sudo
fi

# Wine maps non-ASCII file names only under a real locale; tests run code page 932 in this one.
ensure_locale() {
  locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$' && return
  echo "setup: generating the ja_JP.UTF-8 locale"
  $SUDO localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: every package is installed"
else
  if [ -n "$SUDO" ] && ! command -v sudo >/dev/null; then
    echo "setup: run as root to install: ${missing[*]}" >&2
    exit 1
  fi
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q "${missing[@]}"
fi
ensure_locale
# The 32-bit programs' Wine, where this kernel runs i386 code.
$SUDO bash "$(dirname "$0")/wine32.sh" --setup
