#!/bin/sh
# Starts Kelvaro from the build tree, on a sample picture when there is one.
build=${1:-build}
exe="$build/bin/kelvaro"
if [ ! -x "$exe" ]; then
  echo "kelvaro was not built; run 'make' first." >&2
  exit 1
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "There is no display to open Kelvaro's window on (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
  echo "Run it from a desktop session, or under Xvfb: xvfb-run make run" >&2
  exit 1
fi
sample="$build/samples/SUNSET.SC5"; [ -f "$sample" ] || sample=""
if [ -n "$sample" ]; then
  exec "$exe" "$sample"
fi
exec "$exe"
