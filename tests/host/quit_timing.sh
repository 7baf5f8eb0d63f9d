#!/bin/bash
# Times Alt+F4 to the end of the process for one or more kelvaro binaries, on a
# private Xvfb, with openbox when asked and with the disk loaded by large
# synced writes when asked. Each run starts from a settings file
# whose four keys all differ from what the viewer writes back.
#   tests/host/quit_timing.sh [--wm] [--load] [--runs N] BIN...
# Prints each binary's times in ms and their median.
set -u
wm=0 load=0 runs=9 bins=()
while [ $# -gt 0 ]; do
  case $1 in
    --wm) wm=1 ;; --load) load=1 ;; --runs) runs=$2; shift ;;
    *) bins+=("$1") ;;
  esac
  shift
done
work=$(mktemp -d /tmp/quit-timing-XXXXXX)
Xvfb :73 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 & xvfb=$!
export DISPLAY=:73
sleep 0.5
pids=()
if [ $wm = 1 ]; then openbox >/dev/null 2>&1 & pids+=($!); sleep 1; fi
if [ $load = 1 ]; then
  # Two writers of large files, each synced at its end: other syncs wait behind them.
  for k in 1 2; do
    (while :; do dd if=/dev/zero of="$work/load$k" bs=8M count=64 conv=fsync 2>/dev/null; done) & pids+=($!)
  done
  sleep 1
fi
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
# One run of each binary in turn, so a change in the machine's load falls on all alike.
declare -A times
for i in $(seq "$runs"); do
  for b in "${!bins[@]}"; do
    bin=${bins[$b]}
    export W16_WINDIR="$work/windows"
    mkdir -p "$W16_WINDIR"
    printf '[KELVARO]\nWidthOfDIB=640\nHeightOfDIB=480\nModeOfConversion=4\nSearchTypeOfFile=1\n' >"$W16_WINDIR/KELVARO.INI"
    "$bin" >/dev/null 2>&1 & p=$!
    w=$(timeout 10 xdotool search --sync --onlyvisible --pid $p 2>/dev/null | head -1)
    xdotool windowfocus --sync "$w" 2>/dev/null
    sleep 0.3
    t0=$(date +%s%N)
    xdotool key alt+F4 2>/dev/null
    wait $p
    t1=$(date +%s%N)
    times[$b]="${times[$b]:-} $(( (t1 - t0) / 1000000 ))"
  done
done
for b in "${!bins[@]}"; do
  echo "${bins[$b]}:${times[$b]} ms; median $(printf '%s\n' ${times[$b]} | median) ms"
done
for p in "${pids[@]}"; do kill -- $p 2>/dev/null; done
kill $xvfb
wait 2>/dev/null
rm -rf "$work"
