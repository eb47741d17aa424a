// The winmm, wave-out and window functions that the mixer back-end calls. The plug-in uses
// the system's; tests put a fake mixer in their place, since no platform can produce lines
// with disabled controls, channels that differ or failures on demand.
#pragma once

#include <windows.h>
#include <mmsystem.h>

#include "../framework/ScopedWin.h"

struct MixerApi {
    UINT(WINAPI* mixerGetNumDevs)();
    MMRESULT(WINAPI* waveOutOpen)(LPHWAVEOUT, UINT, LPCWAVEFORMATEX, DWORD_PTR, DWORD_PTR, DWORD);
    MMRESULT(WINAPI* waveOutClose)(HWAVEOUT);
    MMRESULT(WINAPI* mixerGetID)(HMIXEROBJ, UINT*, DWORD);
    MMRESULT(WINAPI* mixerOpen)(LPHMIXER, UINT, DWORD_PTR, DWORD_PTR, DWORD);
    MMRESULT(WINAPI* mixerClose)(HMIXER);
    MMRESULT(WINAPI* mixerGetLineInfoA)(HMIXEROBJ, LPMIXERLINEA, DWORD);
    MMRESULT(WINAPI* mixerGetLineControlsA)(HMIXEROBJ, LPMIXERLINECONTROLSA, DWORD);
    MMRESULT(WINAPI* mixerGetControlDetailsA)(HMIXEROBJ, LPMIXERCONTROLDETAILS, DWORD);
    MMRESULT(WINAPI* mixerSetControlDetails)(HMIXEROBJ, LPMIXERCONTROLDETAILS, DWORD);
    ATOM(WINAPI* RegisterClassExA)(const WNDCLASSEXA*);
    HWND(WINAPI* CreateWindowExA)
    (DWORD, LPCSTR, LPCSTR, DWORD, int, int, int, int, HWND, HMENU, HINSTANCE, LPVOID);
    BOOL(WINAPI* ShowWindow)(HWND, int);
    BOOL(WINAPI* DestroyWindow)(HWND);
    BOOL(WINAPI* UnregisterClassA)(LPCSTR, HINSTANCE);
    MMRESULT(WINAPI* mixerGetDevCapsA)(UINT_PTR, LPMIXERCAPSA, UINT);
};

// Stand-ins for a system without winmm: no device, and every other call refused.
const MixerApi& NoMixerApi();

// winmm's functions into `api`, winmm pinned for the rest of the process (no library may be freed
// inside the loader lock, where a stop or an unload may come). False, and `api` as it was, when
// winmm cannot be had whole. Calls the loader: never under a lock of the plug-in's.
bool LoadSystemMixerApi(MixerApi& api);
