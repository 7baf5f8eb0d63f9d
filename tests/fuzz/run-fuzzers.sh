#!/bin/sh
# Runs fuzz targets side by side, each for the same time, over the committed
# starting corpus (and TARGET.dict where there is one) and the corpus earlier
# runs grew; fails when any of them found a crash or a broken check, or its
# log holds a sanitizer's report even though the run went on.
#   run-fuzzers.sh BUILD-FOLDER SECONDS TARGET...
set -u
build=$1
seconds=$2
shift 2
here=$(dirname "$0")
source_corpus=$here/corpus
# What AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer print.
reports='runtime error:|ERROR: [A-Za-z]*Sanitizer|WARNING: [A-Za-z]*Sanitizer|SUMMARY: [A-Za-z]*Sanitizer'
for t in "$@"; do
  mkdir -p "$build/corpus/$t" "$build/findings/$t" "$build/logs"
  dict=
  [ -f "$here/$t.dict" ] && dict=-dict=$here/$t.dict
  "$build/bin/$t" -max_total_time="$seconds" -rss_limit_mb=4096 -print_final_stats=1 $dict \
    -artifact_prefix="$build/findings/$t/" "$build/corpus/$t" "$source_corpus/$t" \
    > "$build/logs/$t.log" 2>&1 &
done
wait
failed=0
for t in "$@"; do
  log=$build/logs/$t.log
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  coverage=$(sed -n 's/.* cov: \([0-9]*\) ft: \([0-9]*\) .*/\1 edges, \2 features/p' "$log" | tail -1)
  findings=$(find "$build/findings/$t" -type f | wc -l)
  reported=$(grep -cE "$reports" "$log")
  echo "$t: ${runs:-?} runs in $seconds s (${rate:-?}/s), ${coverage:-no coverage}," \
    "$findings finding(s), $reported sanitizer report line(s)"
  if [ "$findings" -ne 0 ] || [ "$reported" -ne 0 ] || [ -z "$runs" ]; then
    failed=1
    grep -E "fuzz check failed|  on: |ERROR:|SUMMARY:|$reports" "$log" | head -5
  fi
done
exit $failed
