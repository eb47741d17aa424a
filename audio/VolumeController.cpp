#include "VolumeController.h"

#include "CoreAudioBackend.h"
#include "MixerBackend.h"
#include "VolumeOutMaster.h"
#include "WindowsVersion.h"

IVolumeBackend* CreateSystemVolumeBackend(bool bCoreAudio, COutputChangeSignal& signal) {
    if (bCoreAudio)
        return CCoreAudioBackend::Open(signal);
    return CMixerBackend::Attach(new (std::nothrow) CVolumeOutMaster());
}

CVolumeController::OpenResult CVolumeController::Open() {
    if (m_pBackend)
        return OpenResult::AlreadyOpen;
    m_pBackend.reset(m_pfnCreate(IsVistaOrLater() != FALSE, m_signal));
    if (!m_pBackend)
        return OpenResult::Failed;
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
