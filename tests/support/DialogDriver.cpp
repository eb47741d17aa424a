#include "DialogDriver.h"

#include <commctrl.h>

HWND DialogDriver::waitForDialog(const char* caption, DWORD timeoutMs) {
    DWORD start = GetTickCount();
    while (GetTickCount() - start < timeoutMs) {
        dialog = FindWindowA("#32770", caption);
        if (dialog && IsWindowVisible(dialog)) {
            m_thread = GetWindowThreadProcessId(dialog, nullptr);
            if (waitUntil([this] { return focus() != nullptr; }, timeoutMs))
                return dialog;
        }
        Sleep(20);
    }
    return nullptr;
}

namespace {

void Send(WORD vk, bool extended, bool up) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, 0 /* MAPVK_VK_TO_VSC */));
    input.ki.dwFlags = (extended ? KEYEVENTF_EXTENDEDKEY : 0) | (up ? KEYEVENTF_KEYUP : 0);
    SendInput(1, &input, sizeof input);
}

} // namespace

void DialogDriver::key(WORD vk, bool extended) {
    Send(vk, extended, false);
    Send(vk, extended, true);
}

void DialogDriver::keyWith(WORD modifier, WORD vk) {
    Send(modifier, false, false);
    Send(vk, false, false);
    Send(vk, false, true);
    Send(modifier, false, true);
}

void DialogDriver::click(HWND control) {
    RECT rc;
    GetWindowRect(control, &rc);
    int x = (rc.left + rc.right) / 2;
    int y = (rc.top + rc.bottom) / 2;
    int width = GetSystemMetrics(SM_CXSCREEN);
    int height = GetSystemMetrics(SM_CYSCREEN);
    INPUT inputs[3] = {};
    for (INPUT& input : inputs) {
        input.type = INPUT_MOUSE;
        input.mi.dx = (x * 65535) / (width - 1);
        input.mi.dy = (y * 65535) / (height - 1);
    }
    inputs[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    // The press and the release carry the position too: a motion event of the X server that
    // Wine takes in late can put the pointer back where it was between the move and the press.
    inputs[1].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_ABSOLUTE;
    inputs[2].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTUP | MOUSEEVENTF_ABSOLUTE;
    // Let the pointer arrive before pressing: Wine hands the move to the X server, and a
    // press sent at once may still be delivered where the pointer was.
    SendInput(1, &inputs[0], sizeof(INPUT));
    waitUntil(
        [&] {
            POINT p;
            return GetCursorPos(&p) && p.x == x && p.y == y;
        },
        1000);
    Sleep(30);
    SendInput(2, &inputs[1], sizeof(INPUT));
}

HWND DialogDriver::focus() const {
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(m_thread, &info))
        return nullptr;
    return info.hwndFocus;
}

int DialogDriver::focusId() const {
    HWND hwnd = focus();
    return hwnd ? GetDlgCtrlID(hwnd) : 0;
}

WORD DialogDriver::hotKey(int id) const {
    return static_cast<WORD>(SendDlgItemMessageA(dialog, id, HKM_GETHOTKEY, 0, 0));
}

bool DialogDriver::waitUntil(const std::function<bool()>& condition, DWORD timeoutMs) const {
    DWORD start = GetTickCount();
    do {
        if (condition())
            return true;
        Sleep(10);
    } while (GetTickCount() - start < timeoutMs);
    return condition();
}

bool DialogDriver::waitForFocus(int id) const {
    return waitUntil([&] { return focusId() == id; });
}
