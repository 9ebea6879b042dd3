#!/usr/bin/env bash
# Installs the build in build/ (or $1) into a temporary DESTDIR, makes the
# install tree read-only, starts the installed program under Xvfb on a text
# file and then on a picture, closes it each time (SIGTERM: the ordinary
# close, which writes the settings), and checks that conf.ini was written
# under a temporary XDG_CONFIG_HOME and nothing was written into the install
# tree. Exits non-zero with the reason on the first failure.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-$root/build}"

work="$(mktemp -d)"
cleanup() { chmod -R u+w "$work" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

dest="$work/dest"
DESTDIR="$dest" cmake --install "$build" --prefix /usr >/dev/null
exe="$dest/usr/bin/peekwell"
[ -x "$exe" ] || fail "no executable at $exe"
[ -f "$dest/usr/lib/peekwell/Languages/english.lng" ] || fail "no program folder under lib/peekwell"
for f in usr/share/applications/peekwell.desktop usr/share/icons/hicolor/scalable/apps/peekwell.svg \
         usr/share/icons/hicolor/48x48/apps/peekwell.png usr/share/man/man1/peekwell.1.gz \
         usr/share/metainfo/org.peekwell.peekwell.metainfo.xml; do
  [ -f "$dest/$f" ] || fail "not installed: /$f"
done
find "$dest" -type f | sort > "$work/installed.before"
chmod -R a-w "$dest"

mkdir -p "$work/home" "$work/config" "$work/data" "$work/runtime" "$work/files"
chmod 700 "$work/runtime"
printf 'A text file seen by the installed program.\n' > "$work/files/notes.txt"
convert -size 96x64 gradient:'#2060c0'-'#f0c040' "$work/files/picture.png"

# run_installed FILE: starts the installed program on FILE, waits for its
# window, closes it with SIGTERM and checks it ended normally.
cat > "$work/run.sh" <<'INNER'
set -u
file="$1"; exe="$2"
"$exe" "$file" > "$WORK/run.log" 2>&1 & pid=$!
for _ in $(seq 1 100); do
  xwininfo -root -tree 2>/dev/null | grep -q '"Peekwell 1.1.6 (Tarnwick)' && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done
if ! xwininfo -root -tree | grep -q '"Peekwell 1.1.6 (Tarnwick)'; then
  echo "no window for $file"; cat "$WORK/run.log"; kill -9 "$pid" 2>/dev/null; exit 1
fi
sleep 1
kill -TERM "$pid"
wait "$pid"; rc=$?
[ "$rc" -eq 0 ] || { echo "ended with status $rc on $file"; cat "$WORK/run.log"; exit 1; }
INNER

# run_xvfb FILE: run.sh under its own X server. xvfb-run -a can lose a race
# for a display number to another X server starting at the same moment; a
# start that could not reach its display is tried again on another number.
run_xvfb() {
  local attempt
  for attempt in 1 2 3; do
    if env -i PATH="$PATH" HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
        XDG_RUNTIME_DIR="$work/runtime" WORK="$work" \
        xvfb-run -a -n $((100 + RANDOM % 400)) -s "-screen 0 1280x1024x24" bash "$work/run.sh" "$1" "$exe"; then
      return 0
    fi
    grep -q "could not connect to display" "$work/run.log" 2>/dev/null || return 1
  done
  return 1
}

for file in "$work/files/notes.txt" "$work/files/picture.png"; do
  run_xvfb "$file" || fail "run on $(basename "$file")"
  [ -f "$work/config/peekwell/conf.ini" ] || fail "no conf.ini under XDG_CONFIG_HOME after $(basename "$file")"
  grep -qi '^\[skin\]' "$work/config/peekwell/conf.ini" || fail "conf.ini holds no settings"
done

find "$dest" -type f | sort > "$work/installed.after"
diff -u "$work/installed.before" "$work/installed.after" >&2 || fail "the program wrote into the install tree"
[ ! -e "$work/home/.config/peekwell" ] || fail "settings went to ~/.config despite XDG_CONFIG_HOME"
echo "installed program: ran on a text file and a picture; conf.ini in XDG_CONFIG_HOME, install tree untouched"
