#!/usr/bin/env bash
# The package check must fail, naming the package, when a package the build reads is taken off the list.
#   setup_check.sh <scripts/setup> <build dir> <package>
setup=$1 build=$2 package=$3
out=$("$setup" --check --build "$build" --without "$package" 2>&1)
rc=$?
printf '%s\n' "$out"
[ "$rc" -eq 1 ] || { echo "expected exit 1, got $rc"; exit 1; }
grep -qF "$package (NOT LISTED)" <<<"$out" || { echo "$package is not named"; exit 1; }
grep -qF "does not install: $package" <<<"$out" || { echo "the failure line does not name $package"; exit 1; }
