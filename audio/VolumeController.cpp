/*
 * Holds at most one volume back-end and passes level, step, sound-on and output-change calls to
 * it, answering VOLUME_LEVEL_UNKNOWN, false or None while none is open. CreateSystemVolumeBackend
 * picks Core Audio or the mixer by the libraries' flag. Open uses the libraries kept by
 * HaveLibraries and hands the kept step to each new back-end. The sound-on flag kept here stands
 * in for mute when the output cannot report it.
 */
#include "VolumeController.h"

#include "CoreAudioBackend.h"
#include "MixerBackend.h"
#include "VolumeOutMaster.h"
#include "WindowsVersion.h"

IVolumeBackend* CreateSystemVolumeBackend(BackendLibraries& libraries,
                                          COutputChangeSignal& signal) {
    // The enumerator is passed as an rvalue, so the Core Audio back-end may take it out of
    // m_libraries.
    if (libraries.bCoreAudio)
        return CCoreAudioBackend::Open(
            signal, static_cast<ComPtr<IMMDeviceEnumerator>&&>(libraries.pEnumerator));
    // A failed allocation passes null to Attach instead of throwing.
    return CMixerBackend::Attach(new (std::nothrow) CVolumeOutMaster(libraries.mixer));
}

void CVolumeController::HaveLibraries(BackendLibraries&& libraries) {
    // Ignored once libraries are held or a back-end is open, because an open back-end reads
    // m_libraries for as long as it lives.
    if (m_bHasLibraries.load() || m_pBackend)
        return;
    m_libraries = static_cast<BackendLibraries&&>(libraries);
    // Set only after m_libraries is filled; a load that failed leaves HasLibraries false.
    m_bHasLibraries = m_libraries.bLoaded;
}

CVolumeController::OpenResult CVolumeController::Open() {
    if (m_pBackend)
        return OpenResult::AlreadyOpen;
    // Without the libraries (they could not be had): the back-end of the running Windows all the
    // same, which then finds no device, or no winmm.
    if (!m_bHasLibraries.load())
        m_libraries.bCoreAudio = IsVistaOrLater() != FALSE;
    m_pBackend.reset(m_pfnCreate(m_libraries, m_signal));
    if (!m_pBackend)
        return OpenResult::Failed;
    // A step set while nothing was open reaches the new back-end here.
    m_pBackend->SetStep(m_nStep);
    // An unusable back-end is kept open, so a Failed answer still needs Close.
    return m_pBackend->IsUsable() ? OpenResult::Opened : OpenResult::Failed;
}

void CVolumeController::Close() {
    m_pBackend.reset();
}

void CVolumeController::CloseAtUnload() {
    if (m_pBackend)
        m_pBackend->LetGoAtUnload();
    m_pBackend.reset();
}

int CVolumeController::GetVolume() {
    return m_pBackend ? m_pBackend->GetVolume() : VOLUME_LEVEL_UNKNOWN;
}

void CVolumeController::SetVolume(int nLevel) {
    if (m_pBackend)
        m_pBackend->SetVolume(nLevel);
}

void CVolumeController::ChangeVolume(int nAction) {
    if (m_pBackend)
        m_pBackend->ChangeVolume(nAction);
}

void CVolumeController::SetStep(int nStep) {
    m_nStep = nStep;
    if (m_pBackend)
        m_pBackend->SetStep(nStep);
}

void CVolumeController::SetAudioOn(BOOL bOn) {
    if (m_pBackend)
        m_pBackend->SetAudioOn(bOn);
    else if (!IsVistaOrLater())
        return; // the mixer's side keeps the flag while nothing is open
    m_bAudioOn = bOn;
}

void CVolumeController::CompleteOutputChange() {
    if (m_pBackend)
        m_pBackend->CompleteOutputChange();
}

bool CVolumeController::DescribeLevel(int& nPercent, bool& bMuted, LPWSTR pszName, int cchName) {
    if (!m_pBackend)
        return false;
    int level = m_pBackend->GetVolume();
    // VOLUME_LEVEL_UNKNOWN lands here, and the outputs are left untouched.
    if (level < 0)
        return false;
    nPercent = m_pBackend->PercentOf(level);
    if (!m_pBackend->ReadMute(bMuted))
        bMuted = m_bAudioOn == FALSE;
    m_pBackend->OutputName(pszName, cchName);
    return true;
}

int CVolumeController::LastLevelSeen() const {
    return m_pBackend ? m_pBackend->LastLevelSeen() : VOLUME_LEVEL_UNKNOWN;
}
