#include "VelkoraApp.h"

#include "../ui/VelkoraDlg.h"

CVelkoraApp theApp;

void HostLog(const char* pszFormat, ...) {
    va_list args;
    va_start(args, pszFormat);
    SendHostLogLine(theApp.HostCallback(), pszFormat, args);
    va_end(args);
}

CVelkoraApp::CVelkoraApp() : CWinApp(nullptr), m_memory(*this, HostLog) {}

CVelkoraApp::~CVelkoraApp() {
    if (AfxIsProcessTerminating()) {
        // The process is ending and the providers of the back-end may already have been
        // detached: calling into them could fault. The system reclaims everything anyway.
        m_volume.AbandonAtExit();
        return;
    }
    m_volume.CloseAtUnload();
}

void CVelkoraApp::LoadSettings() {
    Held held(*this);
    m_settings.ForEach([this](const char* key, auto& value, int nDefault) {
        value = static_cast<std::remove_reference_t<decltype(value)>>(
            GetHostProfileInt(SETTINGS_SECTION, key, nDefault));
    });
    m_volume.SetStep(m_settings.Step());
    m_bSettingsChanged = FALSE;
}

void CVelkoraApp::SaveSettings() {
    Held held(*this);
    m_settings.ForEach([this](const char* key, auto value, int) {
        WriteHostProfileInt(SETTINGS_SECTION, key, static_cast<int>(value));
    });
    m_bSettingsChanged = FALSE;
}

int CVelkoraApp::Configure(HWND hwndOwner) {
    CVelkoraDlg dialog(hwndOwner);
    {
        Held held(*this);
        if (m_pOpenDialog != nullptr) {
            // One dialog at a time: a second would re-enable the host under the first, and
            // the first would then overwrite its edits.
            if (HWND open = m_pOpenDialog->m_hWnd)
                SetForegroundWindow(open);
            return 0;
        }
        m_pOpenDialog = &dialog;
        dialog.m_settings = m_settings;
    }
    INT_PTR result = dialog.DoModal();
    Held held(*this);
    m_pOpenDialog = nullptr;
    if (result != IDOK)
        return 0;
    m_settings = dialog.m_settings;
    m_volume.SetStep(m_settings.Step());
    m_bSettingsChanged = TRUE;
    return 1;
}

BOOL CVelkoraApp::InitVolumeControl() {
    switch (m_volume.Open()) {
    case CVolumeController::OpenResult::AlreadyOpen:
        return TRUE;
    case CVolumeController::OpenResult::Failed:
        return FALSE;
    case CVolumeController::OpenResult::Opened:
        break;
    }
    m_memory.RememberAtStart(m_volume, m_settings.m_bSave);
    return TRUE;
}

void CVelkoraApp::ReleaseVolumeControl() {
    m_volume.Close();
}

void CVelkoraApp::Start() {
    // The back-end's libraries are had before the lock: loading one, or Core Audio's first
    // activation in the host's apartment, calls the loader.
    if (m_settings.m_bEnabled && !m_volume.HasLibraries()) {
        BackendLibraries libraries = LoadBackendLibraries();
        Held held(*this);
        m_volume.HaveLibraries(static_cast<BackendLibraries&&>(libraries));
    }
    Held held(*this);
    if (m_settings.m_bEnabled)
        InitVolumeControl();
}

void CVelkoraApp::Stop() {
    CLevelDisplay::Ending display;
    bool outermost = false;
    {
        Held held(*this);
        outermost = held.Outermost();
        // A stop undoes what is open, whatever the enable switch says by now (it may have been
        // switched off mid-run); with nothing open there is nothing to undo. A stop sent from
        // inside this one (a host that answers a log line with a stop) finds the work under way:
        // the running stop completes once. One sent while a key moves to another output waits
        // for the move to complete, so that both outputs are left at their own levels.
        if (m_bFollowing) {
            m_bStopAfterMove = true;
            return;
        }
        if (m_bStopping)
            return;
        display = StopWork();
    }
    // The display goes with every stop, before it returns; keys from other threads meanwhile
    // find the plug-in stopped, and never wait for the display. A stop sent from inside another
    // message (the host's callback) holds the lock still: there the display's thread ends on its
    // own, unwaited.
    if (outermost)
        m_display.WaitGone(display);
}

CLevelDisplay::Ending CVelkoraApp::StopWork() {
    CLevelDisplay::Ending display = m_display.End();
    if (!m_volume.IsOpen())
        return display;
    m_bStopping = true;
    m_volume.SetAudioOn(TRUE);
    // A held output found gone may be back (a headset plugged in again): it is the same output,
    // and its own level goes back there.
    if (m_volume.IsOutputGone() && m_volume.ReopenHeldOutput())
        m_volume.SetAudioOn(TRUE);
    m_memory.RememberAtStop(m_volume, m_settings.m_bSave);
    m_memory.EndRun(m_volume);
    ReleaseVolumeControl();
    m_bStopping = false;
    return display;
}

int CVelkoraApp::OnHotKey(DWORD dwKeyCode) {
    // What Held does, spelled out on the path of every key: the calls of a guard, which the
    // size-optimised build does not inline, cost a tenth of a key.
    m_lock.Enter();
    ++m_nHeld;
    auto work = [this, dwKeyCode]() -> int {
        const VelkoraSettings& s = m_settings;
        int nAction; // a ChangeVolume code, or 0 for the mute key
        if (s.m_dwHKVolUp.Matches(dwKeyCode))
            nAction = VOLUME_STEP_UP;
        else if (s.m_dwHKVolDown.Matches(dwKeyCode))
            nAction = VOLUME_STEP_DOWN;
        else if (s.m_dwHKVolMin.Matches(dwKeyCode))
            nAction = VOLUME_MIN;
        else if (s.m_dwHKVolMax.Matches(dwKeyCode))
            nAction = VOLUME_MAX;
        else if (s.m_dwHKVolMute.Matches(dwKeyCode))
            nAction = 0;
        else
            return 0;

        // The keys drive the output the user hears: a move of the default, or a device gone,
        // that the system told of since the last key is carried out first.
        if (m_volume.OutputChangeDue())
            FollowOutput();
        RunKeyAction(nAction);
        // A device gone that no notification told of shows in the action itself, which then
        // goes to the output that takes the gone one's place.
        if (m_volume.OutputChangeDue() && m_volume.IsOutputGone() && FollowOutput())
            RunKeyAction(nAction);
        ShowLevel();
        return 1;
    };
    int answer = work();
    bool outermost = --m_nHeld == 0;
    m_lock.Leave();
    if (outermost && m_display.IsLaunchDue())
        m_display.Launch();
    return answer;
}

void CVelkoraApp::ShowLevel() {
    // Nothing shows while stopped, or while disabled (even though the keys of a run switched off
    // mid-run still act on the output it holds), nor from a key sent inside a stop.
    if (!m_settings.m_bShowLevel || !m_settings.m_bEnabled || m_bStopping)
        return;
    LevelView view;
    view.nPlace = m_settings.m_nLevelPlace;
    // The display's thread, if one is to be made, is made as the lock is let go.
    if (m_volume.DescribeLevel(view.nPercent, view.bMuted, view.szName, ARRAYSIZE(view.szName)))
        m_display.Post(view);
}

void CVelkoraApp::RunKeyAction(int nAction) {
    if (nAction != 0) {
        m_volume.ChangeVolume(nAction);
        return;
    }
    // The mark that a muted output needs goes in before the output is muted, and goes after
    // its sound is back: a run that dies in between leaves nothing muted unmarked.
    BOOL bOn = !m_volume.IsAudioOn();
    if (!bOn)
        m_memory.NoteSound(m_volume, true);
    m_volume.SetAudioOn(bOn);
    if (bOn)
        m_memory.NoteSound(m_volume, false);
}

bool CVelkoraApp::FollowOutput() {
    // A key sent from the host's callback while a move logs finds the move under way.
    if (m_bFollowing)
        return false;
    switch (m_volume.PrepareOutputChange()) {
    case OutputChange::None:
        return false;
    case OutputChange::HeldBack:
        return true; // the same output, driven again: nothing to leave or take up
    case OutputChange::Prepared:
        break;
    }
    m_bFollowing = true;
    // The old output is left as a stop leaves it, and the new one taken up as it is.
    bool bMuted = m_volume.IsAudioOn() == FALSE;
    m_volume.SetAudioOn(TRUE);
    m_memory.LeaveOutput(m_volume, m_settings.m_bSave, bMuted);
    m_volume.CompleteOutputChange();
    m_memory.TakeUpOutput(m_volume, m_settings.m_bSave);
    m_bFollowing = false;
    if (m_bStopAfterMove) {
        // Inside the key that moved, under the lock: the display's thread ends on its own.
        m_bStopAfterMove = false;
        (void)StopWork();
    }
    return true;
}
