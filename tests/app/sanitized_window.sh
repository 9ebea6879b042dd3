#!/usr/bin/env bash
# The real program built with AddressSanitizer and UndefinedBehaviorSanitizer
# (build folder $1): started on a UTF-8 source file in a folder whose name
# is not UTF-8 (so the tree, the list and the viewer take the name's
# bytes), left to show it, then
# closed by SIGTERM, which closes the window as the user does (settings
# written, the window and its event filter taken down). Fails on a
# sanitizer report, a crash or a non-zero exit status.
set -euo pipefail
build="$1"
exe="$build/bin/peekwell"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/run"
mkdir -p "$work/home" "$work/config"
export XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/config" HOME="$work/home"
export QT_QPA_PLATFORM=offscreen
# Qt and fontconfig keep caches for the process's life: leaks are not ours
# to judge here; every memory error and undefined behaviour is.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
folder="$work/src"$'\xff'
mkdir -p "$folder"
printf '// \xc2\xabquotes\xc2\xbb and \xd0\xbf\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82\nint main() { return 0; }\n' \
  > "$folder/sample.cpp"

"$exe" "$folder/sample.cpp" 2> "$work/stderr" &
pid=$!
sleep 8
kill -TERM "$pid" 2>/dev/null || true
rc=0
wait "$pid" || rc=$?
cat "$work/stderr" >&2
if grep -qE "runtime error|AddressSanitizer|UndefinedBehaviorSanitizer" "$work/stderr"; then
  echo "sanitized_window: a sanitizer reported an error" >&2
  exit 1
fi
if [ "$rc" -ne 0 ]; then
  echo "sanitized_window: the program ended with status $rc" >&2
  exit 1
fi
if [ ! -e "$work/config/peekwell/conf.ini" ] && [ ! -e "$build/bin/conf.ini" ]; then
  echo "sanitized_window: note: no conf.ini was written" >&2
fi
echo "sanitized_window: started, showed the file and closed cleanly"
