// The marks of runs, looked at as a start looks at them: which runs are dead and finished on the
// output opened, which are left, and how many stay. A process that cannot be looked at (another
// user's, an elevated host) is a case that Wine never gives: every process opens there, so the
// process is opened through a stand-in here.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "audio/RunMark.h"
#include "tests/support/PluginSession.h"

namespace {

const char kApp[] = "VelkoraMarkTest";
const wchar_t kOutput1[] = L"{0.0.0.00000000}.{velkora-virtual-output-1}";
const wchar_t kOutput2[] = L"{0.0.0.00000000}.{velkora-virtual-output-2}";

// Processes 1000 to 1999 run under another account: opening them is refused. Every other number
// names no process.
HANDLE WINAPI OpenProcessStandIn(DWORD, BOOL, DWORD dwProcessId) {
    SetLastError(dwProcessId >= 1000 && dwProcessId < 2000 ? ERROR_ACCESS_DENIED
                                                           : ERROR_INVALID_PARAMETER);
    return nullptr;
}

// Odd numbers: the system gives processes multiples of four, so none of these is the test's own.
const DWORD kDeniedProcess = 1501;
const DWORD kEndedProcess = 4001;

class RunMarkLook : public ::testing::Test {
  protected:
    void SetUp() override {
        ForgetRememberedLevels(kApp);
        app.SetRegistryKey("Quorvin");
    }
    void TearDown() override { ForgetRememberedLevels(kApp); }

    void write(const char* name, const wchar_t* output, int level, DWORD process,
               ULONGLONG marked = 0) {
        WriteRunMark(name, DeadRunMark(output, level, false, process, 0, marked), kApp);
    }
    // The levels of the marks found for output 1, in the order given.
    std::vector<int> findOnOutput1(CRunMark& marks, bool atStart = true) {
        FoundRunMark found[8];
        int count = marks.FindUnfinishedRuns(OutputId(kOutput1), atStart, found);
        std::vector<int> levels;
        for (int i = 0; i < count; ++i) {
            levels.push_back(found[i].record.nOwnLevel);
            marks.ForgetRun(found[i]);
        }
        return levels;
    }

    CWinApp app{kApp};
};

TEST_F(RunMarkLook, OnlyNoSuchProcessMeansTheRunEnded) {
    write("OpenRun denied", kOutput1, 3000, kDeniedProcess);
    write("OpenRun ended", kOutput1, 4000, kEndedProcess);
    CRunMark marks(app, OpenProcessStandIn);
    EXPECT_EQ(std::vector<int>{4000}, findOnOutput1(marks));
    EXPECT_EQ(std::vector<std::string>{"OpenRun denied"}, RunMarks(kApp))
        << "a host that cannot be looked at may still run: its mark stays";
    // Looked at again by the next start while it is there.
    EXPECT_EQ(std::vector<int>{}, findOnOutput1(marks));
    EXPECT_EQ(std::vector<std::string>{"OpenRun denied"}, RunMarks(kApp));
}

TEST_F(RunMarkLook, DeadRunsOnTheOutputAreFoundNewestFirstAndOthersKept) {
    write("OpenRun old", kOutput1, 3000, kEndedProcess, 100);
    write("OpenRun new", kOutput1, 8000, kEndedProcess, 300);
    write("OpenRun first layout", kOutput1, 5000, kEndedProcess);
    write("OpenRun elsewhere", kOutput2, 6000, kEndedProcess, 200);
    // The mark of the version that kept one value for all runs: 288 bytes, no time.
    RunMarkData first = DeadRunMark(kOutput1, 2000, false, kEndedProcess, 0);
    first.size = 288;
    WriteRemembered("OpenRun", REG_BINARY, &first, 288, kApp);

    CRunMark marks(app, OpenProcessStandIn);
    // The oldest run's own level is the one put back last: the user's.
    std::vector<int> levels = findOnOutput1(marks);
    ASSERT_EQ(4u, levels.size());
    EXPECT_EQ(8000, levels[0]);
    EXPECT_EQ(3000, levels[1]);
    EXPECT_EQ((std::vector<std::string>{"OpenRun elsewhere"}), RunMarks(kApp));

    // The output that was away: a later start there, or a key that moves there, finishes it.
    FoundRunMark found[8];
    ASSERT_EQ(1, marks.FindUnfinishedRuns(OutputId(kOutput2), false, found));
    EXPECT_EQ(6000, found[0].record.nOwnLevel);
    marks.ForgetRun(found[0]);
    EXPECT_EQ(std::vector<std::string>{}, RunMarks(kApp));
}

TEST_F(RunMarkLook, MarksOfOutputsThatNeverComeBackDoNotPileUp) {
    // Ten dead runs on an output that stays away, a live host's mark that is older than all of
    // them, and a value that cannot be read: seven stay beside this run's own, the newest, and
    // never the live one.
    write("OpenRun live", kOutput2, 1000, kDeniedProcess, 1);
    WriteRemembered("OpenRun garbage", REG_BINARY, "x", 1, kApp);
    for (int i = 0; i < 10; ++i)
        write(("OpenRun " + std::to_string(i)).c_str(), kOutput2, 100 * i, kEndedProcess, 1000 + i);
    CRunMark marks(app, OpenProcessStandIn);
    EXPECT_EQ(std::vector<int>{}, findOnOutput1(marks));
    EXPECT_EQ((std::vector<std::string>{"OpenRun 4", "OpenRun 5", "OpenRun 6", "OpenRun 7",
                                        "OpenRun 8", "OpenRun 9", "OpenRun live"}),
              [&] {
                  std::vector<std::string> left = RunMarks(kApp);
                  std::sort(left.begin(), left.end());
                  return left;
              }());

    // This run's own mark makes eight; the next run's look keeps seven others again.
    marks.Keep(OutputId(kOutput1), 3000, false);
    EXPECT_EQ(8u, RunMarks(kApp).size());
    CRunMark next(app, OpenProcessStandIn);
    EXPECT_EQ(std::vector<int>{}, findOnOutput1(next));
    std::vector<std::string> left = RunMarks(kApp);
    EXPECT_EQ(7u, left.size());
    EXPECT_NE(left.end(), std::find(left.begin(), left.end(), "OpenRun live"));
    marks.Remove();
}

} // namespace
