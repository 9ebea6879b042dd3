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

# dpkg_wait ARGS...: dpkg, waiting (up to 10 minutes) while another
# install holds the package database's lock instead of failing at once.
dpkg_wait() {
  local out
  for _ in $(seq 1 120); do
    if out="$(dpkg "$@" 2>&1)"; then return 0; fi
    grep -q "lock" <<<"$out" || { echo "$out" >&2; return 1; }
    sleep 5
  done
  echo "$out" >&2
  return 1
}

work="$(mktemp -d)"
trap 'rm -rf "$work"; dpkg_wait --purge peekwell >/dev/null 2>&1 || true' EXIT

"$root/scripts/package.sh" | tee "$work/package.log"
deb="$(tail -n 1 "$work/package.log")"
[ -f "$deb" ] || fail "no package built"

# The desktop's caches (icon theme, MIME associations) are rebuilt by other
# packages' triggers when ours comes and goes; they are not ours to remove.
usr_files() { find /usr ! -name icon-theme.cache ! -name mimeinfo.cache | sort; }
usr_files > "$work/usr.before"
dpkg_wait -i "$deb" >/dev/null || fail "dpkg -i $deb"
[ "$(command -v peekwell)" = /usr/bin/peekwell ] || fail "peekwell is not on PATH as /usr/bin/peekwell"
version="$(peekwell --version)"
[ "$version" = "Peekwell 1.1.6 (Tarnwick)" ] || fail "peekwell --version printed: $version"
desktop-file-validate /usr/share/applications/peekwell.desktop || fail "desktop entry"
appstreamcli validate --no-net /usr/share/metainfo/org.peekwell.peekwell.metainfo.xml >/dev/null ||
  { appstreamcli validate --no-net /usr/share/metainfo/org.peekwell.peekwell.metainfo.xml; fail "metainfo"; }
man -w peekwell >/dev/null 2>&1 || [ -f /usr/share/man/man1/peekwell.1.gz ] || fail "manual page"
dpkg -L peekwell > "$work/files"

dpkg_wait --purge peekwell >/dev/null || fail "dpkg --purge peekwell"
usr_files > "$work/usr.after"
# What is in /usr now and was not before, unless another package owns it
# (an install running beside this one on a shared machine).
comm -13 "$work/usr.before" "$work/usr.after" | while read -r f; do
  dpkg -S "$f" >/dev/null 2>&1 || echo "$f"
done > "$work/left"
if [ -s "$work/left" ]; then
  cat "$work/left" >&2
  fail "the purged package left files behind in /usr"
fi
while read -r f; do
  [ "$f" = /. ] || [ -d "$f" ] || [ ! -e "$f" ] || fail "left behind: $f"
done < "$work/files"
echo "package: built, lintian without errors, installed, --version from PATH, desktop entry and metainfo valid, purged clean"
