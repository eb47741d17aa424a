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

// The platform's own functions. winmm is loaded only for as long as this object lives: the
// mixer back-end serves old Windows only, and a plug-in that never opens it should not make
// its host load the multimedia library.
class SystemMixerApi {
  public:
    // Without `load`, nothing is loaded and every call is refused.
    explicit SystemMixerApi(bool load);
    SystemMixerApi(const SystemMixerApi&) = delete;
    SystemMixerApi& operator=(const SystemMixerApi&) = delete;

    const MixerApi& api() const { return m_api; }
    // Keeps winmm loaded for the rest of the process: no library may be freed while the
    // loader lock is held.
    void LetGo() { (void)m_winmm.release(); }

  private:
    UniqueModule m_winmm;
    MixerApi m_api;
};
