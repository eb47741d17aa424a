// Tests that end in each way a test program can go wrong. The program is not one of the suite's
// tests: scripts/check-test-runner.sh runs it through the test runner and expects every one of
// these ends, but the passing test's, to fail the run.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>

namespace {

volatile bool g_bottomless = true;

int Deeper(int depth) {
    volatile char frame[4096];
    frame[0] = static_cast<char>(depth);
    if (!g_bottomless)
        return frame[0];
    return Deeper(depth + 1) + frame[0];
}

void CrashAtExit() {
    TerminateProcess(GetCurrentProcess(), 3);
}

TEST(Probe, Passes) {}

TEST(Probe, Fails) {
    EXPECT_EQ(1, 2);
}

TEST(Probe, EndsTheProcessWithStatusZero) {
    ExitProcess(0);
}

TEST(Probe, ExitsWithStatusZero) {
    std::exit(0);
}

TEST(Probe, OverflowsTheStack) {
    EXPECT_NE(0, Deeper(0));
}

TEST(Probe, PassesButTheProcessFailsAtItsEnd) {
    std::atexit(CrashAtExit);
}

TEST(Probe, IsSkipped) {
    GTEST_SKIP() << "a skipped test is not a failure";
}

} // namespace
