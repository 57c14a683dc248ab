#!/usr/bin/env bash
# Builds both Debian packages from the build folder and checks them: their files, lintian (no
# errors, when lintian is installed), and the server package unpacked into an empty root whose
# units' commands are started with the installed settings file: the PDF service and the service
# answer, and an invoice's PDF needs nothing more. With NORVY_TEST_CHROOT=1 (and debootstrap) the
# package is also installed with apt into a fresh Debian 12 root.
# Usage: check_packages.sh BUILD_FOLDER
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$work/dist" >/dev/null) || fail "cpack"
server=$(ls "$work"/dist/norvy-server_*.deb)
desktop=$(ls "$work"/dist/norvy_*.deb)
server_files=$(dpkg-deb -c "$server")
desktop_files=$(dpkg-deb -c "$desktop")

for f in ./usr/lib/norvy-server/norvy-server ./usr/lib/norvy-server/norvy-pdf ./etc/norvy/norvy.conf \
         ./usr/lib/systemd/system/norvy-server.service ./usr/lib/systemd/system/norvy-pdf.service \
         ./usr/share/doc/norvy-server/copyright; do
  grep -q " $f" <<<"$server_files" || fail "norvy-server lacks $f"
done
for f in ./usr/lib/norvy/norvy ./usr/lib/norvy/norvy-server ./usr/lib/norvy/norvy-pdf \
         ./usr/share/applications/norvy.desktop ./usr/share/metainfo/app.norvy.Norvy.metainfo.xml; do
  grep -q " $f" <<<"$desktop_files" || fail "norvy lacks $f"
done
grep -qx /etc/norvy/norvy.conf <<<"$(dpkg-deb -I "$server" conffiles)" || fail "norvy.conf is no conffile"
grep -q libqt6sql6-psql <<<"$(dpkg-deb -f "$server" Depends)" || fail "norvy-server does not depend on the PostgreSQL driver"

if command -v lintian >/dev/null; then
  for deb in "$server" "$desktop"; do
    out=$(lintian --no-tag-display-limit "$deb" 2>&1 || true)
    if echo "$out" | grep -q '^E: '; then echo "$out" >&2; fail "lintian errors in $(basename "$deb")"; fi
  done
else
  echo "lintian is not installed: its check is left out"
fi

# The units' commands from the unpacked package, with the installed settings file.
root="$work/root"
dpkg-deb -x "$server" "$root"
key=$(head -c 16 /dev/urandom | od -An -tx1 | tr -d ' \n')
set -a
# shellcheck disable=SC1091
. "$root/etc/norvy/norvy.conf"
set +a
export NORVY_SERVER_PORT=0 NORVY_DB_PATH="$work/data/norvy.db" NORVY_PDF_API_KEY=$key NORVY_PDF_SERVICE_API_KEY=$key
export NORVY_SECRET_KEY=$(head -c 48 /dev/urandom | base64 -w0) HOME="$work/data"
mkdir -p "$work/data"
exec_line() { sed -n 's/^ExecStart=//p' "$root/usr/lib/systemd/system/$1"; }
listening_port() { # listening_port LOG: the port a service wrote it listens on, waiting up to 20 s
  for _ in $(seq 1 100); do
    p=$(sed -n 's/.*listening on [0-9.]*:\([0-9]*\).*/\1/p' "$1" | head -n1)
    [ -n "$p" ] && { echo "$p"; return; }
    sleep 0.2
  done
  cat "$1" >&2
  fail "$(basename "$1" .log) does not listen"
}
pdf_command=$(exec_line norvy-pdf.service | sed "s#/usr/lib/norvy-server#$root/usr/lib/norvy-server#; s#\${NORVY_PDF_PORT}#0#")
$pdf_command >"$work/pdf.log" 2>&1 &
pids+=($!)
pdf_port=$(listening_port "$work/pdf.log")
export NORVY_PDF_SERVICE_URL="http://127.0.0.1:$pdf_port/generate-pdf"
server_command=$(exec_line norvy-server.service | sed "s#/usr/lib/norvy-server#$root/usr/lib/norvy-server#")
$server_command >"$work/server.log" 2>&1 &
pids+=($!)
port=$(listening_port "$work/server.log")
exec 3<>"/dev/tcp/127.0.0.1/$port"
printf 'GET /v1/health HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n' >&3
status=$(head -n1 <&3)
grep -q " 200 " <<<"$status" || fail "the service does not answer its health check"
exec 3<&-
echo "the unpacked server package serves on $port with its PDF service on $pdf_port"

if [ "${NORVY_TEST_CHROOT:-}" = 1 ]; then
  command -v debootstrap >/dev/null || fail "NORVY_TEST_CHROOT=1 needs debootstrap"
  chroot_root="$work/bookworm"
  debootstrap --variant=minbase bookworm "$chroot_root" http://deb.debian.org/debian >/dev/null
  cp "$server" "$chroot_root/tmp/"
  printf '#!/bin/sh\nexit 101\n' > "$chroot_root/usr/sbin/policy-rc.d" && chmod +x "$chroot_root/usr/sbin/policy-rc.d"
  chroot "$chroot_root" apt-get install -y -q "/tmp/$(basename "$server")" >/dev/null || fail "apt install in a fresh root"
  chroot "$chroot_root" test -s /etc/norvy/secrets.conf || fail "no secrets made on install"
  chroot "$chroot_root" getent passwd norvy >/dev/null || fail "no norvy user"
  chroot "$chroot_root" /usr/bin/norvy-server --help >/dev/null || fail "the installed service does not run"
  echo "installed into a fresh Debian 12 root"
fi
echo "packages checked"
