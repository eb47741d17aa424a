#include "LevelHandOver.h"

CLevelHandOver::Posted CLevelHandOver::Post(const LevelView& view) {
    m_view = view;
    ++m_dwSerial;
    Posted posted;
    switch (m_state) {
    case State::Idle:
        m_state = State::LaunchDue;
        posted.act = Act::Launch;
        break;
    case State::LaunchDue:
    case State::Launching:
        break; // the thread takes the newest view once its window is made
    case State::Running:
        // One notice at a time: the window takes the newest view when it comes to it, so a held
        // key costs a post only now and then. Before the window exists, the thread shows the
        // newest view when it has made it.
        if (m_hWnd != nullptr && !m_bNoticePosted) {
            m_bNoticePosted = true;
            posted.act = Act::Notify;
            posted.hWnd = m_hWnd;
        }
        break;
    }
    return posted;
}

bool CLevelHandOver::NoticeFailed() {
    if (m_state != State::Running)
        return false;
    m_state = State::LaunchDue;
    m_hWnd = nullptr;
    m_bNoticePosted = false;
    return true;
}

bool CLevelHandOver::TakeLaunch(DWORD& dwLaunch) {
    if (m_state != State::LaunchDue)
        return false;
    m_state = State::Launching;
    dwLaunch = ++m_dwLaunch;
    return true;
}

void CLevelHandOver::Launched(DWORD dwLaunch, bool bMade) {
    if (m_state != State::Launching || m_dwLaunch != dwLaunch)
        return; // a stop came meanwhile: the thread, if made, leaves as it begins
    if (bMade) {
        m_state = State::Running;
        m_hWnd = nullptr;
        m_bNoticePosted = false;
    } else {
        BecomeIdle();
    }
}

bool CLevelHandOver::WindowMade(DWORD dwLaunch, HWND hWnd) {
    if (!IsCurrent(dwLaunch))
        return false;
    if (hWnd == nullptr) {
        BecomeIdle(); // nothing to show with: a later key tries afresh
        return false;
    }
    m_hWnd = hWnd;
    return true;
}

bool CLevelHandOver::Take(DWORD dwLaunch, LevelView& view, DWORD& dwSerial) {
    if (!IsCurrent(dwLaunch))
        return false;
    view = m_view;
    dwSerial = m_dwSerial;
    m_bNoticePosted = false;
    return true;
}

bool CLevelHandOver::TryLeave(DWORD dwLaunch, DWORD dwShownSerial) {
    if (!IsCurrent(dwLaunch))
        return true;
    if (m_dwSerial != dwShownSerial)
        return false;
    BecomeIdle();
    return true;
}

void CLevelHandOver::Left(DWORD dwLaunch) {
    if (IsCurrent(dwLaunch))
        BecomeIdle();
}

HWND CLevelHandOver::End() {
    HWND hWnd = m_state == State::Running ? m_hWnd : nullptr;
    BecomeIdle();
    return hWnd;
}

void CLevelHandOver::BecomeIdle() {
    m_state = State::Idle;
    m_hWnd = nullptr;
    m_bNoticePosted = false;
}
