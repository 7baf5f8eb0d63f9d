#!/bin/sh
# Runs fuzz targets side by side, each for the same time, over the committed
# starting corpus and the corpus earlier runs grew; fails when any of them
# found a crash or a broken check.
#   run-fuzzers.sh BUILD-FOLDER SECONDS TARGET...
set -u
build=$1
seconds=$2
shift 2
source_corpus=$(dirname "$0")/corpus
for t in "$@"; do
  mkdir -p "$build/corpus/$t" "$build/findings/$t" "$build/logs"
  "$build/bin/$t" -max_total_time="$seconds" -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="$build/findings/$t/" "$build/corpus/$t" "$source_corpus/$t" \
    > "$build/logs/$t.log" 2>&1 &
done
wait
failed=0
for t in "$@"; do
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/logs/$t.log")
  findings=$(find "$build/findings/$t" -type f | wc -l)
  echo "$t: ${runs:-?} runs in $seconds s, $findings finding(s)"
  if [ "$findings" -ne 0 ] || [ -z "$runs" ]; then
    failed=1
    grep -E 'fuzz check failed|  on: |ERROR:|SUMMARY:' "$build/logs/$t.log" | head -5
  fi
done
exit $failed
