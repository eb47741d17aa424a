// The rules between the keys, the stops and the level display's threads, as plain state. Every
// call is made under the display's lock, and none calls the platform, so that each rule can be
// followed step by step without a thread.
//
// - A key hands its view over. The first key of a display asks its caller to make a thread, which
//   the caller does once it holds no lock; keys meanwhile only hand their views over, so that one
//   thread serves the display.
// - Each thread made is a launch with an id of its own. It serves the display while it is the
//   current launch: it takes the newest view, tells when its window is made, and leaves when its
//   fade ends with nothing newer to show.
// - A stop ends the current launch at once: its thread finds itself no longer current at its next
//   step and leaves, and the next key asks for a thread afresh.
// - However a thread leaves, the next key finds the display idle and asks for a new one.
#pragma once

#include <windows.h>

#include "LevelView.h"

class CLevelHandOver {
  public:
    enum class Act {
        None,   // the view reaches the display on its own
        Notify, // post the window a notice that a newer view is there
        Launch, // make a thread for the display (once no lock is held)
    };
    struct Posted {
        Act act = Act::None;
        HWND hWnd = nullptr; // the window to notify
    };

    // A key's view.
    Posted Post(const LevelView& view);
    // The notice cannot be posted (the window's thread was ended from outside): true when a
    // thread is to be made instead.
    bool NoticeFailed();
    // Takes the launch that a Post asked for: false when there is none to take (another caller
    // took it, or a stop came). `dwLaunch` is the id of the thread to make.
    bool TakeLaunch(DWORD& dwLaunch);
    // The thread of `dwLaunch` was made, or could not be (a later key tries afresh).
    void Launched(DWORD dwLaunch, bool bMade);

    // The thread of `dwLaunch` begins: false when it is no longer current (a stop came first).
    bool Begin(DWORD dwLaunch) const { return IsCurrent(dwLaunch); }
    // Its window is made (or could not be: the display is idle again); false when it is to leave.
    bool WindowMade(DWORD dwLaunch, HWND hWnd);
    // The newest view and its serial; false when the thread is to leave.
    bool Take(DWORD dwLaunch, LevelView& view, DWORD& dwSerial);
    // Its fade has ended with `dwShownSerial` shown: true when it leaves, false when a newer
    // view came meanwhile and is to be shown.
    bool TryLeave(DWORD dwLaunch, DWORD dwShownSerial);
    // The thread of `dwLaunch` leaves, whatever ended it.
    void Left(DWORD dwLaunch);

    // A stop: the current launch ends. The answer is its window, to be told to go.
    HWND End();

    bool IsIdle() const { return m_state == State::Idle; }
    // A notice is posted and not yet taken: the window it went to.
    HWND PendingNotice() const { return m_bNoticePosted ? m_hWnd : nullptr; }

  private:
    enum class State { Idle, LaunchDue, Launching, Running };
    bool IsCurrent(DWORD dwLaunch) const {
        return m_state == State::Running && m_dwLaunch == dwLaunch;
    }
    void BecomeIdle();

    LevelView m_view;
    DWORD m_dwSerial = 0; // counts the views handed over
    State m_state = State::Idle;
    DWORD m_dwLaunch = 0; // the current (or last) launch
    HWND m_hWnd = nullptr;
    bool m_bNoticePosted = false; // the window has yet to take a newer view
};
