#!/usr/bin/env bash
# The 32-bit Wine the tests run the 32-bit programs under: Debian's own i386
# Wine in a chroot of its own, so that the machine's 64-bit `wine` stays as it
# is for everything else. It runs only where the kernel runs i386 code.
#
#   scripts/wine32.sh --setup        make it, or bring it up to date (scripts/setup.sh runs this, as root)
#   scripts/wine32.sh --check        exit 0 where it can run here; else 1, saying why
#   scripts/wine32.sh PROGRAM ARG... run a program of it (wine, wineserver, setpriv ... wine) on this machine's
#                                    files: /tmp, $TMPDIR, this repository and the folders in
#                                    $VELMORA_WINE32_FOLDERS (colon-separated) are seen at their own paths
#
# As root: every run mounts those folders in a mount namespace of its own,
# which goes with its last process, so nothing is left mounted and runs side by
# side share nothing but the folders. The process keeps its pid throughout.
set -euo pipefail

root=${VELMORA_WINE32_ROOT:-/var/lib/velmora/wine32}
# What the tests need of it, as the machine's own Wine has it (with what
# apt recommends, OpenGL's libraries among them): Wine, OpenGL in software,
# the dialog's Japanese font, and a Japanese locale for the code-page-932
# runs. Written into the chroot once installed, so that a change here
# reaches an old chroot.
packages=(wine wine32 libgl1-mesa-dri libglu1-mesa fonts-ipafont-gothic locales)
stamp=.velmora-packages
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# A static i386 program that only exits with 7: whether this kernel runs i386 code at all.
kernel_runs_i386() {
  local dir ok=1
  dir=$(mktemp -d)
  printf '.globl _start\n_start:\n mov $1, %%eax\n mov $7, %%ebx\n int $0x80\n' > "$dir/t.s"
  if as --32 -o "$dir/t.o" "$dir/t.s" 2>/dev/null && ld -m elf_i386 -o "$dir/t" "$dir/t.o" 2>/dev/null; then
    "$dir/t" 2>/dev/null || [ $? -ne 7 ] || ok=0
  fi
  rm -rf "$dir"
  return $ok
}

# The Debian mirror this machine's apt uses, for the chroot's own.
mirror() {
  local uri
  uri=$(sed -n 's/^URIs:[[:space:]]*//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -n 1)
  [ -n "$uri" ] || uri=$(awk '$1 == "deb" && $3 == "bookworm" { print $2; exit }' /etc/apt/sources.list 2>/dev/null)
  echo "${uri:-http://deb.debian.org/debian}"
}

in_root() { LC_ALL=C DEBIAN_FRONTEND=noninteractive chroot "$root" "$@"; }

setup() {
  if ! kernel_runs_i386; then
    echo "wine32: this kernel runs no i386 code; the 32-bit programs' tests will be skipped"
    return 0
  fi
  # One setup at a time: several may start at once on a shared machine.
  mkdir -p "$(dirname "$root")"
  exec 9>"$root.lock"
  flock 9
  if [ -f "$root/$stamp" ] && [ "$(cat "$root/$stamp")" = "${packages[*]}" ]; then
    echo "wine32: the i386 chroot in $root is ready"
    return 0
  fi
  if [ ! -x "$root/usr/bin/apt-get" ] || [ -d "$root/debootstrap" ]; then
    # Made whole beside its place, then moved there: an interrupted make leaves no half chroot.
    echo "wine32: making an i386 Debian chroot in $root (about a minute, 2.3 GB)"
    rm -rf "$root.new"
    debootstrap --arch=i386 --variant=minbase bookworm "$root.new" "$(mirror)" >"$root.log" 2>&1 ||
      { echo "wine32: debootstrap failed, see $root.log" >&2; return 1; }
    [ -f /etc/apt/sources.list.d/debian.sources ] &&
      cp /etc/apt/sources.list.d/debian.sources "$root.new/etc/apt/sources.list.d/" &&
      rm -f "$root.new/etc/apt/sources.list"
    rm -rf "$root"
    mv "$root.new" "$root"
  fi
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  echo "wine32: installing ${packages[*]} in $root"
  in_root apt-get update -q >>"$root.log" 2>&1 &&
    in_root apt-get install -y -q "${packages[@]}" >>"$root.log" 2>&1 ||
    { echo "wine32: installing in the chroot failed, see $root.log" >&2; return 1; }
  in_root localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
  in_root apt-get clean
  echo "${packages[*]}" >"$root/$stamp"
  echo "wine32: the i386 chroot in $root is ready"
}

check() {
  if ! kernel_runs_i386; then
    echo "this kernel runs no i386 code"
    return 1
  fi
  if [ ! -f "$root/$stamp" ]; then
    echo "no 32-bit Wine in $root (scripts/setup.sh makes it)"
    return 1
  fi
  if [ "$(id -u)" -ne 0 ]; then
    echo "the 32-bit Wine runs as root only (its chroot and mounts)"
    return 1
  fi
}

# In the run's own mount namespace: the folders at their own paths, then the program.
inside() {
  local folder folders=(/tmp "$repo")
  [ -n "${TMPDIR:-}" ] && folders+=("$TMPDIR")
  IFS=: read -r -a more <<<"${VELMORA_WINE32_FOLDERS:-}"
  folders+=("${more[@]}")
  for folder in /proc /sys /dev "${folders[@]}"; do
    [ -n "$folder" ] && [ -d "$folder" ] || continue
    mkdir -p "$root$folder"
    mount --rbind "$folder" "$root$folder"
  done
  # GNU chroot starts in /: the program starts where it was started, where that is seen.
  local here=/
  [ -d "$root$PWD" ] && here=$PWD
  exec chroot "$root" /usr/bin/env --chdir="$here" "$@"
}

case "${1:-}" in
  --setup) setup ;;
  --check) check ;;
  --inside) shift; inside "$@" ;;
  ""|-*) sed -n '2,/^set /p' "$0" | sed '$d; s/^# \{0,1\}//' >&2; exit 2 ;;
  *) [ -f "$root/$stamp" ] && [ "$(id -u)" -eq 0 ] || { check >&2; exit 1; }
     exec unshare --mount --propagation private bash "$repo/scripts/wine32.sh" --inside "$@" ;;
esac
