#!/usr/bin/env bash
# Builds the Debian package of Peekwell: scripts/package.sh
# Uses the build in build/ (or $BUILD_DIR), configuring and building it when
# needed, then CPack's DEB generator writes build/packages/peekwell_<version>_<arch>.deb
# (dependencies from dpkg-shlibdeps) and lintian checks it. Prints the
# package's path on its last line; exits non-zero when the build fails or
# lintian reports an error.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
"$root/scripts/setup.sh"

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DPEEKWELL_WERROR=ON >/dev/null
fi
cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" --target all --parallel "$(nproc)"

rm -rf "$build/packages"
(cd "$build" && cpack -G DEB >/dev/null)
deb="$(ls "$build"/packages/*.deb)"

# Errors fail the package; warnings are shown.
lintian_log="$(mktemp)"
trap 'rm -f "$lintian_log"' EXIT
lintian --tag-display-limit 0 "$deb" 2>&1 | tee "$lintian_log" || true
if grep -q '^E: ' "$lintian_log"; then
  echo "lintian found errors in $deb" >&2
  exit 1
fi
echo "$deb"
