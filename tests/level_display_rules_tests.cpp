// The level display's rules without threads or windows: the hand-over between keys, stops and the
// display's threads, step by step; the hold and the fade as a function of a clock; names cut to
// the buffer they go into.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "framework/TextCopy.h"
#include "ui/LevelHandOver.h"
#include "ui/LevelTimeline.h"

namespace {

using Act = CLevelHandOver::Act;

// Only the percent is set and every other field keeps LevelView's default, so the tests tell their
// posts apart by percent alone.
LevelView ViewOf(int percent) {
    LevelView view;
    view.nPercent = percent;
    return view;
}

// A non-null handle for WindowMade to record; these tests only compare it with what Post, End and
// PendingNotice hand back.
HWND const kWindow = reinterpret_cast<HWND>(0x1234);

// A hand-over whose display is up: launch 1 running with its window.
class HandOver : public ::testing::Test {
  protected:
    // Walks one launch from idle to up in the order CLevelHandOver expects: Post asks for a
    // launch, TakeLaunch claims its id, Launched reports the thread started, Begin and WindowMade
    // admit it, and Take hands it the 10% view with the serial that TryLeave later checks for
    // anything newer.
    void SetUp() override {
        ASSERT_EQ(Act::Launch, h.Post(ViewOf(10)).act);
        ASSERT_TRUE(h.TakeLaunch(launch));
        h.Launched(launch, true);
        ASSERT_TRUE(h.Begin(launch));
        ASSERT_TRUE(h.WindowMade(launch, kWindow));
        ASSERT_TRUE(h.Take(launch, shown, serial));
    }
    CLevelHandOver h;
    DWORD launch = 0;
    LevelView shown;
    DWORD serial = 0;
};

TEST(HandOverFromIdle, OneLaunchServesEveryKeyUntilItsWindowTakesTheNewest) {
    CLevelHandOver h;
    EXPECT_EQ(Act::Launch, h.Post(ViewOf(10)).act);
    EXPECT_EQ(Act::None, h.Post(ViewOf(12)).act) << "a second key asks for no second thread";
    DWORD launch = 0, other = 0;
    ASSERT_TRUE(h.TakeLaunch(launch));
    EXPECT_FALSE(h.TakeLaunch(other)) << "taken once";
    EXPECT_EQ(Act::None, h.Post(ViewOf(14)).act) << "while it is being made";
    h.Launched(launch, true);
    // Launched but with no window yet, a post only replaces the waiting view, so Take returns 16
    // rather than 10 or 14.
    EXPECT_EQ(Act::None, h.Post(ViewOf(16)).act) << "before its window: it takes the newest";
    ASSERT_TRUE(h.Begin(launch));
    ASSERT_TRUE(h.WindowMade(launch, kWindow));
    LevelView view;
    DWORD serial = 0;
    ASSERT_TRUE(h.Take(launch, view, serial));
    EXPECT_EQ(16, view.nPercent);
}

TEST(HandOverFromIdle, ALaunchThatFailsLetsTheNextKeyTryAfresh) {
    CLevelHandOver h;
    DWORD launch = 0;
    h.Post(ViewOf(10));
    ASSERT_TRUE(h.TakeLaunch(launch));
    h.Launched(launch, false);
    // A false Launched returns the hand-over to idle, so the next post asks for a launch again.
    EXPECT_EQ(Act::Launch, h.Post(ViewOf(12)).act);
    // And a window that cannot be made.
    ASSERT_TRUE(h.TakeLaunch(launch));
    h.Launched(launch, true);
    ASSERT_TRUE(h.Begin(launch));
    // A null window counts as a failure: WindowMade refuses and the next key launches anew.
    EXPECT_FALSE(h.WindowMade(launch, nullptr));
    EXPECT_EQ(Act::Launch, h.Post(ViewOf(14)).act);
}

TEST(HandOverFromIdle, AStopWhileAThreadIsBeingMadeEndsItBeforeItBegins) {
    CLevelHandOver h;
    DWORD launch = 0;
    h.Post(ViewOf(10));
    ASSERT_TRUE(h.TakeLaunch(launch));
    // No window was made yet, so End has none to return.
    EXPECT_EQ(nullptr, h.End());
    h.Launched(launch, true);
    EXPECT_FALSE(h.Begin(launch)) << "it leaves as it begins";
    // The next key asks for a thread of its own; the ended one's steps change nothing.
    EXPECT_EQ(Act::Launch, h.Post(ViewOf(12)).act);
    DWORD next = 0;
    ASSERT_TRUE(h.TakeLaunch(next));
    // Each launch gets its own id, so the ended thread's Left can be told apart from the new
    // thread's steps.
    EXPECT_NE(launch, next);
    h.Left(launch);
    h.Launched(next, true);
    EXPECT_TRUE(h.Begin(next));
}

TEST(HandOverFromIdle, AStopBeforeTheLaunchWasTakenLeavesNoneToTake) {
    CLevelHandOver h;
    h.Post(ViewOf(10));
    h.End();
    DWORD launch = 0;
    // The launch was never claimed, so End drops it and nothing is left to take.
    EXPECT_FALSE(h.TakeLaunch(launch));
    EXPECT_TRUE(h.IsIdle());
}

TEST_F(HandOver, KeysWhileUpPostOneNoticeAtATime) {
    CLevelHandOver::Posted first = h.Post(ViewOf(20));
    EXPECT_EQ(Act::Notify, first.act);
    EXPECT_EQ(kWindow, first.hWnd);
    // A notice is still pending, so this key only replaces the view; Take then gives 22 and clears
    // the pending notice.
    EXPECT_EQ(Act::None, h.Post(ViewOf(22)).act);
    EXPECT_EQ(kWindow, h.PendingNotice());
    ASSERT_TRUE(h.Take(launch, shown, serial));
    EXPECT_EQ(22, shown.nPercent) << "the newest";
    EXPECT_EQ(nullptr, h.PendingNotice());
    EXPECT_EQ(Act::Notify, h.Post(ViewOf(24)).act) << "taken: the next key notifies again";
}

TEST_F(HandOver, TheFadeEndsTheDisplayOnlyWithNothingNewer) {
    // Nothing was posted after the view with this serial, so the thread may leave and the next key
    // launches again.
    EXPECT_TRUE(h.TryLeave(launch, serial));
    EXPECT_TRUE(h.IsIdle());
    EXPECT_EQ(Act::Launch, h.Post(ViewOf(30)).act);
}

TEST_F(HandOver, AKeyDuringTheFadeKeepsItsThread) {
    h.Post(ViewOf(30));
    // The 30% post carries a newer serial than the one taken in SetUp, so TryLeave refuses until
    // Take has caught up.
    EXPECT_FALSE(h.TryLeave(launch, serial)) << "shows the newer view instead";
    ASSERT_TRUE(h.Take(launch, shown, serial));
    EXPECT_EQ(30, shown.nPercent);
    EXPECT_TRUE(h.TryLeave(launch, serial));
}

TEST_F(HandOver, AStopEndsTheThreadAtItsNextStep) {
    // End returns the window for the caller to reach; Take then refuses, and TryLeave lets the
    // thread go back to idle.
    EXPECT_EQ(kWindow, h.End());
    LevelView view;
    DWORD s = 0;
    EXPECT_FALSE(h.Take(launch, view, s));
    EXPECT_TRUE(h.TryLeave(launch, serial));
    EXPECT_EQ(Act::Launch, h.Post(ViewOf(40)).act) << "the next key makes a display afresh";
}

TEST_F(HandOver, HoweverTheThreadLeavesTheNextKeyShowsAgain) {
    // Its window gone with it (ended from outside): the notice cannot be posted.
    ASSERT_EQ(Act::Notify, h.Post(ViewOf(50)).act);
    // NoticeFailed gives up on the thread that can no longer be reached and leaves a launch for
    // TakeLaunch to claim.
    EXPECT_TRUE(h.NoticeFailed());
    DWORD next = 0;
    ASSERT_TRUE(h.TakeLaunch(next));
    h.Launched(next, true);
    h.Left(launch); // the old thread's leaving concerns the current one no more
    EXPECT_TRUE(h.Begin(next));

    // A thread that leaves on its own, whatever ended its window.
    ASSERT_TRUE(h.WindowMade(next, kWindow));
    // Left from the current thread, after its window was made, returns the hand-over to idle.
    h.Left(next);
    EXPECT_TRUE(h.IsIdle());
    EXPECT_EQ(Act::Launch, h.Post(ViewOf(52)).act);
}

// Each case gives the elapsed time, whether to animate, and the expected alpha, end flag and wait
// before the next change, all at an opaque alpha of 235. The hold lasts 1200 ms, then alpha falls
// by 24 every 30 ms: 1230 gives 211, 1260 gives 187, 1470 gives 19, and from 1500 it is over.
// dwNextMs counts down to the next change, so 1199 and 1229 each wait 1. Without animation the
// hold ends at 1200 with no fade.
TEST(LevelTimeline, HoldsThenFadesInStepsThenEnds) {
    struct Case {
        DWORD elapsed;
        bool animate;
        BYTE alpha;
        bool over;
        DWORD next;
    } const cases[] = {
        {0, true, 235, false, 1200},    {1199, true, 235, false, 1},  {1200, true, 235, false, 30},
        {1229, true, 235, false, 1},    {1230, true, 211, false, 30}, {1260, true, 187, false, 30},
        {1470, true, 19, false, 30},    {1499, true, 19, false, 1},   {1500, true, 0, true, 0},
        {60000, true, 0, true, 0},      {1199, false, 235, false, 1}, {1200, false, 0, true, 0},
        {0xFFFFFFF0, true, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.elapsed) + (c.animate ? " ms, animated" : " ms, no fade"));
        LevelFrame frame = LevelFrameAt(c.elapsed, 235, c.animate);
        EXPECT_EQ(c.alpha, frame.alpha);
        EXPECT_EQ(c.over, frame.bOver);
        EXPECT_EQ(c.next, frame.dwNextMs);
    }
}

// Follows the fade by each frame's dwNextMs until bOver; a zero wait or more than 20 frames stops
// the loop, and the total must land between the 1200 ms hold and the 1500 ms end, even for
// opacities of 1 and 9.
TEST(LevelTimeline, EveryOpacityFadesToNothingInItsSteps) {
    for (int opaque : {1, 9, 10, 200, 235, 255}) {
        SCOPED_TRACE(opaque);
        DWORD t = 0;
        int frames = 0;
        BYTE last = static_cast<BYTE>(opaque);
        for (;;) {
            LevelFrame frame = LevelFrameAt(t, static_cast<BYTE>(opaque), true);
            if (frame.bOver)
                break;
            EXPECT_LE(frame.alpha, last) << "never brighter";
            last = frame.alpha;
            ASSERT_GT(frame.dwNextMs, 0u);
            t += frame.dwNextMs;
            ASSERT_LT(++frames, 20);
        }
        EXPECT_LE(t, 1500u);
        EXPECT_GE(t, 1200u);
    }
}

// Counting on from 0xFFFFFFF0, the tick count wraps and reaches 5 after 21 ticks, so that pair
// counts as reached; in the reverse order it is 21 ticks short, and equal ticks count as reached.
TEST(LevelTimeline, TickCountsThatWrapStillReachTheirDeadline) {
    EXPECT_TRUE(TickReached(5, 0xFFFFFFF0));
    EXPECT_FALSE(TickReached(0xFFFFFFF0, 5));
    EXPECT_TRUE(TickReached(100, 100));
}

// room counts the terminator: Speakers fits whole in 9; in 8 it keeps six units and the ellipsis;
// 2 holds the ellipsis alone and 1 only the terminator. With the surrogate pair at units 2 and 3,
// room 5 allows three units before the ellipsis, which would split the pair, so only ab stays.
TEST(CopyCutText, FitsWholeOrIsCutOnACharacterWithAnEllipsis) {
    const std::wstring pair = L"\xD83C\xDFA7"; // one character: headphones
    struct Case {
        std::wstring source;
        int room;
        std::wstring expected;
    } const cases[] = {
        {L"Speakers", 9, L"Speakers"},
        {L"Speakers", 8, L"Speake\x2026"},
        {L"Speakers", 2, L"\x2026"},
        {L"Speakers", 1, L""},
        {L"ab" + pair + L"cd", 5, L"ab\x2026"}, // the pair is not split
        {L"ab" + pair + L"cd", 6, L"ab" + pair + L"\x2026"},
        {L"ab" + pair, 5, L"ab" + pair},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.source.size()) + " units into " + std::to_string(c.room));
        // Filled with # so that a write past room shows at target[room].
        std::wstring target(16, L'#');
        CopyCutText(&target[0], c.room, c.source.c_str());
        EXPECT_EQ(c.expected, std::wstring(target.c_str()));
        EXPECT_EQ(L'#', target[c.room]) << "nothing written past the room";
    }
}

// 300 units into 256: the first 254 units, the ellipsis and the terminator.
TEST(CopyCutText, ALongDeviceNameKeepsItsFirst254Units) {
    std::wstring name(300, L'x');
    WCHAR target[256];
    CopyCutText(target, 256, name.c_str());
    EXPECT_EQ(std::wstring(254, L'x') + L"\x2026", std::wstring(target));
}

} // namespace
