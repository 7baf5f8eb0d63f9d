#!/bin/sh
# The fuzz runner's own test: stand-in targets that run clean, print a
# sanitizer's report and go on, or leave a crash behind; only the first may
# pass.
set -u
here=$(cd "$(dirname "$0")" && pwd)
build=$(mktemp -d)
trap 'rm -rf "$build"' EXIT
mkdir -p "$build/bin"
# A stand-in target: prints libFuzzer's final figures, then does what its
# name says.
for kind in clean report crash; do
  cat > "$build/bin/fake_$kind" <<SCRIPT
#!/bin/sh
for a in "\$@"; do case \$a in -artifact_prefix=*) prefix=\${a#-artifact_prefix=} ;; esac; done
echo "#100	DONE   cov: 12 ft: 34 corp: 1/1b lim: 4 exec/s: 100 rss: 30Mb"
[ $kind = report ] && echo "x.cpp:3:5: runtime error: signed integer overflow: 2147483647 + 1"
[ $kind = crash ] && echo crash > "\${prefix}crash-0" && exit 1
echo "stat::number_of_executed_units: 100"
echo "stat::average_exec_per_sec:     100"
exit 0
SCRIPT
  chmod +x "$build/bin/fake_$kind"
done
status=0
expect() {
  "$here/run-fuzzers.sh" "$build" 1 "$2" > "$build/out" 2>&1
  result=$?
  if [ "$result" -ne "$1" ]; then
    echo "$2: the runner returned $result, not $1"; cat "$build/out"; status=1
  fi
}
expect 0 fake_clean
expect 1 fake_report
expect 1 fake_crash
exit $status
