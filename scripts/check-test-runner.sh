#!/usr/bin/env bash
# The test command's check of itself: the runner through which CTest runs every test program
# fails each way a program can end without having run its tests to their end, and every CTest
# entry of the build goes through it with a time limit.
#   scripts/check-test-runner.sh RUNNER PROBE.exe BUILD_DIR
set -uo pipefail
runner=$1 probe=$2 build=$3
root=$(cd "$(dirname "$0")/.." && pwd)
log=$(mktemp)
trap 'rm -f "$log"' EXIT
passed=0 failed=0

# expect pass|fail WHAT GOOGLETEST-ARGUMENTS...
expect() {
    local want=$1 what=$2 got=pass
    shift 2
    "$runner" "$probe" "$@" >"$log" 2>&1 || got=fail
    if [ "$got" = "$want" ]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "the runner should $want $what, and did not ($*):"
        sed 's/^/    /' "$log"
    fi
}

expect pass "a test that passes" --gtest_filter=Probe.Passes
expect pass "a test that is skipped" --gtest_filter=Probe.IsSkipped
expect fail "a test that fails" --gtest_filter=Probe.Fails
expect fail "a test that ends the process with status 0" --gtest_filter=Probe.EndsTheProcessWithStatusZero
expect fail "a test that calls exit(0)" --gtest_filter=Probe.ExitsWithStatusZero
expect fail "a test that overflows the stack" --gtest_filter=Probe.OverflowsTheStack
expect fail "a program that fails after its summary" --gtest_filter=Probe.PassesButTheProcessFailsAtItsEnd
expect fail "a run that selects no test" --gtest_filter=Probe.NoSuchTest
expect fail "a run of two tests cut short by the second" \
    --gtest_filter=Probe.Passes:Probe.EndsTheProcessWithStatusZero

if cmake -DCTEST="$(command -v ctest)" -DBUILD_DIR="$build" -DRUNNER="$runner" \
    -DEXEMPT="msvc_mode_check;test_runner_check" -P "$root/cmake/CheckTestEntries.cmake" >"$log" 2>&1; then
    passed=$((passed + 1))
else
    failed=$((failed + 1))
    cat "$log"
fi

echo "test runner: $passed passed, $failed failed"
[ $failed -eq 0 ]
