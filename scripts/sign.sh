#!/usr/bin/env bash
# Signs one Windows program in place with Authenticode: sign.sh FILE DESCRIPTION
#
# release.sh runs it for both programs and Uninstall.exe, and makensis for the uninstaller and the
# installer. From release.sh's environment: SIGN_CERTS (PEM: the certificate,
# then its chain), SIGN_KEY (PEM, not encrypted), SIGN_URL (the home page) and
# SOURCE_DATE_EPOCH, the signing time, so that one commit is signed into the
# same bytes every time. VELMORA_TIMESTAMP_URL, when set, adds a time stamp
# from that RFC 3161 server (which differs on every run).
set -euo pipefail
file=$1 description=$2

timestamp=()
[ -z "${VELMORA_TIMESTAMP_URL:-}" ] || timestamp=(-ts "$VELMORA_TIMESTAMP_URL")
osslsigncode sign -certs "$SIGN_CERTS" -key "$SIGN_KEY" -h sha256 -n "$description" -i "$SIGN_URL" \
  -time "$SOURCE_DATE_EPOCH" "${timestamp[@]}" -in "$file" -out "$file.signed" >/dev/null
mv -f "$file.signed" "$file"
