#!/usr/bin/env bash
# Makes the release in dist/ from clean builds of both architectures:
#   Velmora-<version>-win64.zip, -win32.zip  the two programs, the read-me and the licence
#   Velmora-<version>-setup.exe              the per-user installer of the 64-bit programs
#                                            and of Uninstall.exe, which its uninstall entry names
#   SHA256SUMS                               the checksums of those three
#   winget/                                  the winget manifests of the installer
# One commit gives the same bytes wherever, whenever and by whomever it is built.
#
#   bash scripts/release.sh [-DVELMORA_HOME_URL=... -DVELMORA_DOWNLOAD_URL=...]
#
# It signs both programs, the installer and its uninstaller with Authenticode,
# and SHA256SUMS into SHA256SUMS.p7s, when given either
#   VELMORA_SIGN_CERT and VELMORA_SIGN_KEY: PEM text, or the names of PEM files
#     (the certificate, then its chain; the key, encrypted with
#     VELMORA_SIGN_PASSWORD if it is), or
#   VELMORA_SIGN_PKCS12: the name of a PKCS#12 file, with VELMORA_SIGN_PASSWORD.
# VELMORA_TIMESTAMP_URL names an RFC 3161 time-stamping server to use.
set -euo pipefail
cd "$(dirname "$0")/.."
# Nothing of the caller's locale, time zone or umask reaches the files.
export LC_ALL=C TZ=UTC
umask 022

fail() { echo "release: $*" >&2; exit 1; }

# Every time recorded is the commit's.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null) || fail "not a git checkout: set SOURCE_DATE_EPOCH"
fi
export SOURCE_DATE_EPOCH
if [ -n "$(git status --porcelain --untracked-files=no 2>/dev/null)" ]; then
  echo "release: warning: the work tree has changes that are not committed" >&2
fi

private=$(umask 077 && mktemp -d)
stage=$(mktemp -d)
trap 'rm -rf "$private" "$stage"' EXIT

# The signing certificate and key, whichever way they came, as two PEM files
# in a folder only we can read. Checked before the long build.
pem_input() {  # variable name, output file
  local value=${!1}
  if [[ $value == -----BEGIN* ]]; then
    printf '%s\n' "$value" > "$2"
  else
    [ -f "$value" ] || fail "$1 is neither PEM text nor a file"
    cp "$value" "$2"
  fi
}
signing=false
if [ -n "${VELMORA_SIGN_CERT:-}${VELMORA_SIGN_KEY:-}${VELMORA_SIGN_PKCS12:-}" ]; then
  export VELMORA_SIGN_PASSWORD=${VELMORA_SIGN_PASSWORD-}
  export SIGN_CERTS=$private/certs.pem SIGN_KEY=$private/key.pem
  if [ -n "${VELMORA_SIGN_PKCS12:-}" ]; then
    [ -z "${VELMORA_SIGN_CERT:-}${VELMORA_SIGN_KEY:-}" ] || fail "give VELMORA_SIGN_PKCS12 or VELMORA_SIGN_CERT and VELMORA_SIGN_KEY, not both"
    [ -f "$VELMORA_SIGN_PKCS12" ] || fail "no PKCS#12 file $VELMORA_SIGN_PKCS12"
    pkcs12() {  # files made with older tools need OpenSSL's legacy ciphers
      openssl pkcs12 -in "$VELMORA_SIGN_PKCS12" -passin env:VELMORA_SIGN_PASSWORD "$@" 2>/dev/null ||
        openssl pkcs12 -legacy -in "$VELMORA_SIGN_PKCS12" -passin env:VELMORA_SIGN_PASSWORD "$@" 2>/dev/null
    }
    { pkcs12 -clcerts -nokeys && pkcs12 -cacerts -nokeys; } > "$SIGN_CERTS" ||
      fail "cannot read $VELMORA_SIGN_PKCS12 with VELMORA_SIGN_PASSWORD"
    pkcs12 -nocerts -nodes -out "$private/key.in" || fail "no key in $VELMORA_SIGN_PKCS12"
  else
    [ -n "${VELMORA_SIGN_CERT:-}" ] && [ -n "${VELMORA_SIGN_KEY:-}" ] ||
      fail "signing needs both VELMORA_SIGN_CERT and VELMORA_SIGN_KEY"
    pem_input VELMORA_SIGN_CERT "$SIGN_CERTS"
    pem_input VELMORA_SIGN_KEY "$private/key.in"
  fi
  openssl pkey -in "$private/key.in" -passin env:VELMORA_SIGN_PASSWORD -out "$SIGN_KEY" 2>/dev/null ||
    fail "cannot read the signing key (VELMORA_SIGN_PASSWORD?)"
  openssl x509 -in "$SIGN_CERTS" -out "$private/signer.pem" 2>/dev/null || fail "no certificate to sign with"
  awk '/-----BEGIN CERTIFICATE-----/ { n++ } n > 1' "$SIGN_CERTS" > "$private/chain.pem"
  [ "$(openssl x509 -in "$private/signer.pem" -noout -pubkey)" = "$(openssl pkey -in "$SIGN_KEY" -pubout)" ] ||
    fail "the signing key does not belong to the certificate"
  signing=true
fi

bash scripts/setup.sh

# Always from nothing, in folders of the release's own: an incremental build
# could relink with other bytes. They sit beside the other build folders, at
# the same depth, from which the resource scripts find the button's pictures.
for arch in win64 win32; do
  dir=build/release-$arch
  rm -rf "$dir"
  toolchain=cmake/mingw-$([ $arch = win64 ] && echo x86_64 || echo i686).cmake
  cmake -S . -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE=$toolchain "$@" >/dev/null
done

# The settings, checked before the long build.
generated=build/release-win64/generated/version.h
version=$(sed -n 's/^#define VELMORA_VERSION "\(.*\)"$/\1/p' $generated)
[ -n "$version" ] || fail "no version in $generated"
setting() { sed -n "s/^$1:STRING=//p" build/release-win64/CMakeCache.txt; }
home_url=$(setting VELMORA_HOME_URL)
download_url=$(setting VELMORA_DOWNLOAD_URL)
download_url=${download_url//\{version\}/$version}
download_url=${download_url%/}/
# winget fetches the installer from there and runs it: only over TLS.
[[ $download_url == https://* ]] || fail "VELMORA_DOWNLOAD_URL must be an https:// address, not $download_url"

for arch in win64 win32; do
  echo "release: building $arch"
  cmake --build build/release-$arch -j "$(nproc)" --target velmora_host velmora_effect velmora_uninstall
done
export SIGN_URL=$home_url

# Texts in Windows' line ends, for Notepad, with the version, the home page
# and whether the release is signed filled in.
if $signing; then
  signed="This release is signed: every program in it, the installer and its
  uninstaller carry an Authenticode signature by
  $(openssl x509 -in "$private/signer.pem" -noout -subject -nameopt oneline,-esc_msb | sed 's/^subject= *//')."
else
  signed="This release is not signed: its programs, the installer and its
  uninstaller carry no signature, so Windows meets them with the warnings
  below."
fi
for_windows() {  # from, to
  local v h g
  v=$(printf '%s' "$version" | sed 's/[\\&|]/\\&/g')
  h=$(printf '%s' "$home_url" | sed 's/[\\&|]/\\&/g')
  g=$(printf '%s' "$signed" | sed 's/[\\&|]/\\&/g' | sed ':a;N;$!ba;s/\n/\\n/g')
  sed -e "s|@VERSION@|$v|g" -e "s|@HOME_URL@|$h|g" -e "s|@SIGNED@|$g|g" "$1" | sed 's/$/\r/' > "$2"
}
for_windows installer/README.txt "$stage/Read me.txt"
for_windows LICENSE "$stage/LICENSE.txt"

rm -rf dist
mkdir -p dist
for arch in win64 win32; do
  mkdir "$stage/$arch"
  cp build/release-$arch/bin/Velmora.scr build/release-$arch/bin/Velmora.dll "$stage/Read me.txt" \
    "$stage/LICENSE.txt" "$stage/$arch/"
  # Beside them for the installer only; the archives have no uninstall.
  cp build/release-$arch/bin/Uninstall.exe "$stage/$arch/"
  if $signing; then
    bash scripts/sign.sh "$stage/$arch/Velmora.scr" "Velmora screen saver"
    bash scripts/sign.sh "$stage/$arch/Velmora.dll" "Velmora effect"
    bash scripts/sign.sh "$stage/$arch/Uninstall.exe" "Velmora uninstall"
  fi
  # Fixed modes and times: zip records both (the times in local time, here UTC).
  chmod 644 "$stage/$arch"/*
  touch -d "@$SOURCE_DATE_EPOCH" "$stage/$arch"/*
  (cd "$stage/$arch" && zip -q -X "$OLDPWD/dist/Velmora-$version-$arch.zip" \
    Velmora.scr Velmora.dll "Read me.txt" LICENSE.txt)
done

setup=Velmora-$version-setup.exe
sign=()
if $signing; then sign=(-DSIGN="bash \"$PWD/scripts/sign.sh\""); fi
makensis -V2 -DVERSION="$version" -DSOURCE="$stage/win64" -DREADME="$stage/Read me.txt" \
  -DLICENSE="$stage/LICENSE.txt" -DHOME_URL="$home_url" -DICON="$PWD/assets/velmora.ico" \
  -DOUTFILE="$PWD/dist/$setup" "${sign[@]}" installer/velmora.nsi

(cd dist && sha256sum "Velmora-$version-win64.zip" "Velmora-$version-win32.zip" "$setup" > SHA256SUMS)
if $signing; then
  # A detached CMS signature by the same certificate; no signed attributes,
  # which would carry the time of signing.
  chain=()
  if [ -s "$private/chain.pem" ]; then chain=(-certfile "$private/chain.pem"); fi
  openssl cms -sign -binary -noattr -md sha256 -signer "$private/signer.pem" -inkey "$SIGN_KEY" \
    "${chain[@]}" -in dist/SHA256SUMS -outform DER -out dist/SHA256SUMS.p7s
fi

# The winget manifests, ready for a maintainer to publish unchanged.
id=Velmora.Velmora
publisher="The Velmora developers"
mkdir dist/winget
cat > "dist/winget/$id.yaml" <<EOF
# yaml-language-server: \$schema=https://aka.ms/winget-manifest.version.1.12.0.schema.json
PackageIdentifier: $id
PackageVersion: $version
DefaultLocale: en-US
ManifestType: version
ManifestVersion: 1.12.0
EOF
cat > "dist/winget/$id.installer.yaml" <<EOF
# yaml-language-server: \$schema=https://aka.ms/winget-manifest.installer.1.12.0.schema.json
PackageIdentifier: $id
PackageVersion: $version
Platform:
- Windows.Desktop
MinimumOSVersion: 10.0.0.0
InstallerType: nullsoft
Scope: user
InstallModes:
- interactive
- silent
- silentWithProgress
InstallerSwitches:
  Silent: /S
  SilentWithProgress: /S
UpgradeBehavior: install
ProductCode: Velmora
ReleaseDate: "$(date -u -d "@$SOURCE_DATE_EPOCH" +%F)"
AppsAndFeaturesEntries:
- DisplayName: Velmora
  Publisher: $publisher
  DisplayVersion: $version
  ProductCode: Velmora
Installers:
- Architecture: x64
  InstallerUrl: $download_url$setup
  InstallerSha256: $(sha256sum "dist/$setup" | cut -d' ' -f1 | tr a-f A-F)
ManifestType: installer
ManifestVersion: 1.12.0
EOF
cat > "dist/winget/$id.locale.en-US.yaml" <<EOF
# yaml-language-server: \$schema=https://aka.ms/winget-manifest.defaultlocale.1.12.0.schema.json
PackageIdentifier: $id
PackageVersion: $version
PackageLocale: en-US
Publisher: $publisher
PublisherUrl: $home_url
Author: $publisher
PackageName: Velmora
PackageUrl: $home_url
License: MIT
Copyright: Copyright (c) 2026 $publisher
ShortDescription: A screen saver that shows your desktop as four tinted, tilted copies growing, fading and turning.
Description: |-
  When it starts, Velmora photographs the desktop and shows the picture as four tinted, tilted copies
  that grow out of the centre of the screen, fade and start again, while the whole group turns slowly.
  It can play background music meanwhile, an audio CD or one MP3 or WAV file in a loop.
Moniker: velmora
Tags:
- screen-saver
- screensaver
ManifestType: defaultLocale
ManifestVersion: 1.12.0
EOF

if $signing; then
  echo "release: signed by $(openssl x509 -in "$private/signer.pem" -noout -subject)"
else
  echo "release: not signed (no certificate given: see the top of scripts/release.sh)"
fi
echo "release: dist/"
ls -l dist
