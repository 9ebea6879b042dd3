#!/usr/bin/env bash
# Builds the Debian package from the build in build/ (scripts/package.sh,
# lintian errors fail it), installs it with dpkg -i, runs `peekwell --version`
# from PATH, validates the installed desktop entry and metainfo, then purges
# the package and checks that nothing it brought is left in /usr. Needs root
# (dpkg); exits non-zero with the reason on the first failure.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
fail() { echo "FAIL: $*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || fail "installing the package needs root"
if dpkg-query -W -f='${Status}' peekwell 2>/dev/null | grep -q "install ok installed"; then
  fail "a peekwell package is already installed; remove it first (dpkg -r peekwell)"
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"; dpkg --purge peekwell >/dev/null 2>&1 || true' EXIT

"$root/scripts/package.sh" | tee "$work/package.log"
deb="$(tail -n 1 "$work/package.log")"
[ -f "$deb" ] || fail "no package built"

find /usr | sort > "$work/usr.before"
dpkg -i "$deb" >/dev/null
[ "$(command -v peekwell)" = /usr/bin/peekwell ] || fail "peekwell is not on PATH as /usr/bin/peekwell"
version="$(peekwell --version)"
[ "$version" = "Peekwell 1.1.6 (Tarnwick)" ] || fail "peekwell --version printed: $version"
desktop-file-validate /usr/share/applications/peekwell.desktop || fail "desktop entry"
appstreamcli validate --no-net /usr/share/metainfo/org.peekwell.peekwell.metainfo.xml >/dev/null ||
  { appstreamcli validate --no-net /usr/share/metainfo/org.peekwell.peekwell.metainfo.xml; fail "metainfo"; }
man -w peekwell >/dev/null 2>&1 || [ -f /usr/share/man/man1/peekwell.1.gz ] || fail "manual page"
dpkg -L peekwell > "$work/files"

dpkg --purge peekwell >/dev/null
find /usr | sort > "$work/usr.after"
if ! diff -u "$work/usr.before" "$work/usr.after" > "$work/usr.diff"; then
  cat "$work/usr.diff" >&2
  fail "the purged package left files behind in /usr"
fi
while read -r f; do
  [ "$f" = /. ] || [ -d "$f" ] || [ ! -e "$f" ] || fail "left behind: $f"
done < "$work/files"
echo "package: built, lintian without errors, installed, --version from PATH, desktop entry and metainfo valid, purged clean"
