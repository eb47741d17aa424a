// Drives a modal dialog that runs on another thread with real input (SendInput), as a user at
// the keyboard and mouse would, and reads its controls back.
#pragma once

#include <windows.h>

#include <functional>

class DialogDriver {
  public:
    // Waits for a top-level dialog with this caption to appear and take the focus.
    HWND waitForDialog(const char* caption, DWORD timeoutMs = 10000);

    void key(WORD vk, bool extended = false);
    void keyWith(WORD modifier, WORD vk);
    void click(HWND control);

    HWND focus() const;        // the window with the keyboard focus in the dialog
    int focusId() const;       // its control id, or 0
    WORD hotKey(int id) const; // a hot key field's value
    bool waitUntil(const std::function<bool()>& condition, DWORD timeoutMs = 5000) const;
    // Waits until the focus is on the control with this id.
    bool waitForFocus(int id) const;

    HWND dialog = nullptr;

  private:
    DWORD m_thread = 0;
};
