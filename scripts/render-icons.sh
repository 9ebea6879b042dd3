#!/usr/bin/env bash
# Renders the application icon dist/peekwell.svg into the PNG sizes of the
# hicolor icon theme (dist/icons/<n>x<n>/peekwell.png). The PNGs are kept in
# the tree, so building needs no renderer; run this after editing the SVG
# (needs rsvg-convert, Debian package librsvg2-bin).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
for size in 16 22 24 32 48 64 128 256 512; do
  mkdir -p "$root/dist/icons/${size}x${size}"
  rsvg-convert -w "$size" -h "$size" -o "$root/dist/icons/${size}x${size}/peekwell.png" "$root/dist/peekwell.svg"
done
