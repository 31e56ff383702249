#!/usr/bin/env bash
# Builds both architectures and writes the release to dist/: a zip archive per
# architecture (the two programs and a read-me), the per-user installer of the
# 64-bit programs, and SHA256SUMS.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh

version=$(sed -n 's/^#define VELMORA_VERSION "\(.*\)"$/\1/p' build/win64/generated/version.h)
[ -n "$version" ] || { echo "release: no version in build/win64/generated/version.h" >&2; exit 1; }

rm -rf dist
mkdir -p dist
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
# The read-me in Windows' line ends, for Notepad.
sed 's/$/\r/' installer/README.txt > "$stage/Read me.txt"

for arch in win64 win32; do
  mkdir -p "$stage/$arch"
  cp build/$arch/bin/Velmora.scr build/$arch/bin/Velmora.dll "$stage/Read me.txt" "$stage/$arch/"
  # Fixed times, so the same programs give the same archive.
  touch -d "@$(git log -1 --format=%ct 2>/dev/null || echo 0)" "$stage/$arch"/*
  (cd "$stage/$arch" && zip -q -X "$OLDPWD/dist/Velmora-$version-$arch.zip" Velmora.scr Velmora.dll "Read me.txt")
done

makensis -V2 -DVERSION="$version" -DSOURCE="$PWD/build/win64/bin" -DREADME="$stage/Read me.txt" \
  -DICON="$PWD/assets/velmora.ico" -DOUTFILE="$PWD/dist/Velmora-$version-setup.exe" installer/velmora.nsi

(cd dist && sha256sum Velmora-* > SHA256SUMS)
echo "release: dist/"
ls -l dist
