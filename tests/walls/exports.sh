#!/bin/sh
# exports.sh LIBRARY HEADER_FOLDER: every symbol the shared library exports
# must be named in a header of HEADER_FOLDER (its public interface). The C++
# library's own type information and the linker's markers are no concern, nor
# are weak symbols: inline and template code from headers, made again in
# every program that uses it (unoptimised and sanitizer builds export some).
lib=$1
headers=$2
status=0
names=$(nm -D --defined-only "$lib" | awk '$2 ~ /^[TDRB]$/ { print $3 }' | c++filt |
  grep -v -e '^std::' -e '^typeinfo' -e '^vtable for std::' -e '^__bss_start$' -e '^_edata$' -e '^_end$' |
  sed -e 's/(.*//' -e 's/\[abi:[^]]*\]//g' -e 's/<.*//' -e 's/.*:://' | sort -u)
for name in $names; do
  if ! grep -rqw -- "$name" "$headers"; then
    echo "exported but in no public header: $name"
    status=1
  fi
done
exit $status
