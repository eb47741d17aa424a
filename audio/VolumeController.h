// The one open volume back-end and the plug-in's sound-on flag. The back-end is chosen when it
// is opened, by the Windows version, and held until it is released.
#pragma once

#include <windows.h>

#include <atomic>
#include <memory>

#include "BackendLibraries.h"
#include "OutputChangeSignal.h"
#include "VolumeBackend.h"

// Makes the back-end for Core Audio or the mixer, as `libraries` says, with what they hold; null
// when it cannot be opened. A mixer back-end whose line is unusable is still made: it stays
// attached. Core Audio hears of the system's changes of output through the signal.
// The back-end may take the enumerator that `libraries` holds.
using VolumeBackendFactory = IVolumeBackend* (*)(BackendLibraries& libraries,
                                                 COutputChangeSignal& signal);
IVolumeBackend* CreateSystemVolumeBackend(BackendLibraries& libraries, COutputChangeSignal& signal);

class CVolumeController {
  public:
    enum class OpenResult { AlreadyOpen, Opened, Failed };

    explicit CVolumeController(VolumeBackendFactory pfnCreate = CreateSystemVolumeBackend)
        : m_pfnCreate(pfnCreate) {}
    CVolumeController(const CVolumeController&) = delete;
    CVolumeController& operator=(const CVolumeController&) = delete;

    // Whether the back-end's libraries are had (HaveLibraries): read without a lock, so that a
    // start loads them only once, before it takes the plug-in's lock.
    bool HasLibraries() const { return m_bHasLibraries.load(); }
    // Keeps what LoadBackendLibraries had, unless the controller has them already.
    void HaveLibraries(BackendLibraries&& libraries);
    // Opens the back-end of the running Windows unless one is open, with the libraries had
    // before. No loader call when they are had. A mixer back-end that is not usable stays open
    // but answers Failed.
    OpenResult Open();
    void Close();
    // Closes at an unload without a stop, inside the loader lock.
    void CloseAtUnload();
    // At a process exit the back-end's providers may be detached already: forget it, no call.
    void AbandonAtExit() { (void)m_pBackend.release(); }

    bool IsOpen() const { return m_pBackend != nullptr; }

    // Without a back-end: the level is -1 and nothing changes, but for the sound-on flag,
    // which a mute records on Core Audio's side.
    int GetVolume();
    void SetVolume(int nLevel);
    bool TakesLevel(int nLevel) { return m_pBackend && m_pBackend->TakesLevel(nLevel); }
    void ChangeVolume(int nAction);
    // The step of the up and down actions in percent of the range (2 until told), for the back-end
    // open now and every one opened later.
    void SetStep(int nStep);
    void SetAudioOn(BOOL bOn);
    BOOL IsAudioOn() const { return m_bAudioOn; }

    // The held output giving way to another (see IVolumeBackend): a change is due (the system
    // told of one, or a call found the device gone; no platform call), the default looked at
    // (a held output come back is driven again at once, another opened), and the opened one
    // put in the old one's place.
    bool OutputChangeDue() const { return m_signal.IsRaised() && m_pBackend; }
    // False with one output (the mixer on Windows XP), or none.
    bool FollowsDefaultOutput() const { return m_pBackend && m_pBackend->FollowsDefaultOutput(); }
    OutputChange PrepareOutputChange() {
        return m_pBackend ? m_pBackend->PrepareOutputChange() : OutputChange::None;
    }
    void CompleteOutputChange();
    bool IsOutputGone() const { return m_pBackend && m_pBackend->IsOutputGone(); }
    bool ReopenHeldOutput() { return m_pBackend && m_pBackend->ReopenHeldOutput(); }
    int LastLevelSeen() const;
    OutputId HeldOutput() const { return m_pBackend ? m_pBackend->HeldOutput() : OutputId(); }

    // What the level display shows of the held output after a key: false when nothing is open or
    // the level cannot be read.
    bool DescribeLevel(int& nPercent, bool& bMuted, LPWSTR pszName, int cchName);

  private:
    VolumeBackendFactory m_pfnCreate;
    // Read by the back-end for as long as it lives: set only while none is open.
    BackendLibraries m_libraries;
    std::atomic<bool> m_bHasLibraries{false};
    // Lives as long as the controller, longer than any back-end that registers it.
    COutputChangeSignal m_signal;
    std::unique_ptr<IVolumeBackend> m_pBackend;
    BOOL m_bAudioOn = TRUE;
    int m_nStep = VOLUME_DEFAULT_STEP;
};
