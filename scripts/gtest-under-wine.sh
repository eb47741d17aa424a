#!/usr/bin/env bash
# Runs a GoogleTest program under Wine for CTest, and passes only a run that reached its end:
#   - the exit status is 0,
#   - GoogleTest printed its closing summary ("N tests from M test suites ran."),
#   - as many tests ended as started, at least one, and each passed or was skipped.
# A crash, a stack overflow, an early exit (even with status 0), a run that selected no test or
# one cut short by anything else fails, with a line that says why. Listing the tests
# (--gtest_list_tests, for CTest's discovery) must list at least one.
#   scripts/gtest-under-wine.sh PROGRAM.exe [GOOGLETEST ARGUMENTS...]
set -uo pipefail

wine=${VELKORA_WINE:-wine}
out=$(mktemp)
trap 'rm -f "$out"' EXIT

fail() {
    echo "gtest-under-wine: FAILED: $*" >&2
    exit 1
}

listing=0
for arg in "$@"; do
    [ "$arg" = --gtest_list_tests ] && listing=1
done

if [ $listing = 1 ]; then
    "$wine" "$@" >"$out" 2>&1
    rc=$?
    cat "$out"
    [ $rc -eq 0 ] || fail "listing the tests of $1 ended with status $rc"
    grep -q '^  [A-Za-z_]' "$out" || fail "$1 lists no test"
    exit 0
fi

"$wine" "$@" 2>&1 | tee "$out"
rc=${PIPESTATUS[0]}

# The first number on GoogleTest's line that starts with the given marker, or nothing.
count() {
    sed -n "s/^$1 \([0-9][0-9]*\) tests\{0,1\}$2.*/\1/p" "$out" | tail -n 1
}
started=$(count '\[==========\] Running' ' from')
ended=$(count '\[==========\]' ' from .* ran\.')
passed=$(count '\[  PASSED  \]' '\.')
skipped=$(count '\[  SKIPPED \]' ',')

[ -n "$started" ] || fail "$1 ended (status $rc) before GoogleTest started its tests"
[ -n "$ended" ] || fail "$1 ended (status $rc) before GoogleTest's summary: a crash or an early exit"
[ "$started" = "$ended" ] || fail "$1 started $started tests but ended $ended"
[ "$ended" -gt 0 ] || fail "$1 ran no test"
if grep -q '^\[  FAILED  \]' "$out" || [ "${passed:-0}" -ne $((ended - ${skipped:-0})) ]; then
    fail "$1: of $ended tests, ${passed:-0} passed and ${skipped:-0} were skipped"
fi
[ $rc -eq 0 ] || fail "$1 reached its summary but ended with status $rc"
exit 0
