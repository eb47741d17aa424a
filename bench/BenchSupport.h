// Timing and process figures for the benchmark and soak programs.
#pragma once

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <functional>
#include <string>

#include "host/support/ProgramFolder.h"
#include "host/support/GdiCount.h"
#include "host/support/ThreadCount.h"

inline double Seconds() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// The best of `runs` timings of `body`, in seconds. Best-of keeps a shared machine's noise out.
inline double BestOf(int runs, const std::function<void()>& body) {
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        double start = Seconds();
        body();
        best = std::min(best, Seconds() - start);
    }
    return best;
}

struct ProcessFigures {
    DWORD threads = 0;
    DWORD handles = 0;
    DWORD gdiObjects = 0;
    DWORD userObjects = 0;
    SIZE_T privateBytes = 0;
};

// Wine answers 0 to GetProcessHandleCount; the system's handle table has the same figure.
inline DWORD CountOwnHandles() {
    using Query = LONG(WINAPI*)(ULONG, void*, ULONG, ULONG*);
    auto query = reinterpret_cast<Query>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQuerySystemInformation")));
    if (!query)
        return 0;
    struct Entry {
        ULONG pid;
        BYTE type, flags;
        USHORT handle;
        void* object;
        ACCESS_MASK access;
    };
    ULONG size = 1 << 20;
    for (int attempt = 0; attempt < 6; ++attempt, size *= 2) {
        BYTE* buffer = static_cast<BYTE*>(VirtualAlloc(nullptr, size, MEM_COMMIT, PAGE_READWRITE));
        ULONG needed = 0;
        LONG status = query(16 /* SystemHandleInformation */, buffer, size, &needed);
        DWORD count = 0;
        if (status == 0) {
            ULONG entries = *reinterpret_cast<ULONG*>(buffer);
            auto* entry = reinterpret_cast<Entry*>(buffer + sizeof(ULONG_PTR));
            for (ULONG i = 0; i < entries; ++i)
                if (entry[i].pid == GetCurrentProcessId())
                    ++count;
        }
        VirtualFree(buffer, 0, MEM_RELEASE);
        if (status == 0)
            return count;
    }
    return 0;
}

// Wine answers 0 to GetGuiResources; the windows the process owns stand for its USER objects.
inline BOOL CALLBACK CountWindow(HWND hwnd, LPARAM count) {
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid == GetCurrentProcessId()) {
        ++*reinterpret_cast<DWORD*>(count);
        EnumChildWindows(hwnd, CountWindow, count);
    }
    return TRUE;
}

inline ProcessFigures MeasureProcess() {
    ProcessFigures f;
    f.threads = CountThreadsOfThisProcess();
    HANDLE self = GetCurrentProcess();
    if (!GetProcessHandleCount(self, &f.handles) || f.handles == 0)
        f.handles = CountOwnHandles();
    f.gdiObjects = CountGdiObjectsOfThisProcess();
    f.userObjects = GetGuiResources(self, GR_USEROBJECTS);
    if (f.userObjects == 0) {
        EnumWindows(CountWindow, reinterpret_cast<LPARAM>(&f.userObjects));
        HWND message = nullptr; // message-only windows are not enumerated with the others
        while ((message = FindWindowExA(HWND_MESSAGE, message, nullptr, nullptr)) != nullptr)
            CountWindow(message, reinterpret_cast<LPARAM>(&f.userObjects));
    }
    PROCESS_MEMORY_COUNTERS_EX memory = {};
    memory.cb = sizeof memory;
    GetProcessMemoryInfo(self, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory);
    // The commit charge: private bytes. Wine fills PagefileUsage but not PrivateUsage.
    f.privateBytes = memory.PrivateUsage ? memory.PrivateUsage : memory.PagefileUsage;
    return f;
}
