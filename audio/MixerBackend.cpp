/*
 * Adapts the mixer's CVolumeOutMaster, reached through IVolume, to IVolumeBackend. Attach takes
 * ownership of the object, and every call goes through Volume(). Levels pass through in the
 * control's raw units. PercentOf maps a raw level onto 0 to 100, and ChangeVolume steps by m_nStep
 * percent through MixerStepLevel, which holds the result within the bounds.
 */
#include "MixerBackend.h"

#include "MixerStep.h"

CMixerBackend* CMixerBackend::Attach(CVolumeOutMaster* pVolumeOutMaster) {
    // Deleted here if the nothrow allocation below returns null.
    std::unique_ptr<CVolumeOutMaster> owned(pVolumeOutMaster); // goes with a failed allocation
    if (!owned)
        return nullptr;
    return new (std::nothrow)
        CMixerBackend(static_cast<std::unique_ptr<CVolumeOutMaster>&&>(owned));
}

void CMixerBackend::LetGoAtUnload() {
    m_pVolumeOutMaster->LetGoAtUnload();
}

OutputId CMixerBackend::HeldOutput() {
    UINT uMixerId = 0;
    if (!m_pVolumeOutMaster->GetMixerId(&uMixerId))
        return OutputId();
    WCHAR text[24];
    // The largest UINT gives "mixer 4294967295", 16 characters, well within the 24 of the buffer.
    wsprintfW(text, L"mixer %u", uMixerId);
    return OutputId(text);
}

int CMixerBackend::PercentOf(int nLevel) {
    DWORD dwMin = Volume().GetMinLevel();
    DWORD dwMax = Volume().GetMaxLevel();
    DWORD dwLevel = static_cast<DWORD>(nLevel);
    // No readable maximum, an empty or inverted range, or a level at or below the minimum all give
    // 0.
    if (dwMax == VOLUME_NO_LEVEL || dwMin >= dwMax || dwLevel <= dwMin)
        return 0;
    if (dwLevel >= dwMax)
        return 100;
    // Rounded to the nearest percent. MulDiv takes signed values: a range wider than they reach
    // is halved, with the level, until it fits (a percent never notices).
    DWORD range = dwMax - dwMin;
    DWORD offset = dwLevel - dwMin;
    // Example: with a range of 0xFFFFFFFF, one shift gives 0x7FFFFFFF; with min 0, max 65535 and
    // level 32768, the result is MulDiv(32768, 100, 65535) = 50.
    while (range > 0x7FFFFFFF) {
        range >>= 1;
        offset >>= 1;
    }
    return MulDiv(static_cast<int>(offset), 100, static_cast<int>(range));
}

void CMixerBackend::OutputName(LPWSTR pszName, int cchName) {
    // Empty first, so a failed conversion leaves an empty name; cchName must be at least 1.
    pszName[0] = L'\0';
    MultiByteToWideChar(CP_ACP, 0, m_pVolumeOutMaster->GetName(), -1, pszName, cchName);
    // Terminates a name that was cut short.
    pszName[cchName - 1] = L'\0';
}

IVolume& CMixerBackend::Volume() {
    return *m_pVolumeOutMaster;
}

bool CMixerBackend::IsUsable() {
    return Volume().IsUsable();
}

int CMixerBackend::GetVolume() {
    // VOLUME_NO_LEVEL comes out as -1.
    return static_cast<int>(Volume().GetLevel());
}

void CMixerBackend::SetVolume(int nLevel) {
    // The control refuses a level outside its bounds (unsigned: -1 is far above them).
    Volume().SetLevel(static_cast<DWORD>(nLevel));
}

bool CMixerBackend::TakesLevel(int nLevel) {
    DWORD dwMax = Volume().GetMaxLevel();
    // The sign is checked before the casts, so a negative level is never compared as a huge
    // unsigned value.
    return nLevel >= 0 && dwMax != VOLUME_NO_LEVEL &&
           static_cast<DWORD>(nLevel) >= Volume().GetMinLevel() &&
           static_cast<DWORD>(nLevel) <= dwMax;
}

void CMixerBackend::ChangeVolume(int nAction) {
    IVolume& volume = Volume();
    switch (nAction) {
    case VOLUME_MIN:
        volume.SetLevel(volume.GetMinLevel());
        break;
    case VOLUME_MAX:
        volume.SetLevel(volume.GetMaxLevel());
        break;
    case VOLUME_STEP_UP:
    case VOLUME_STEP_DOWN: {
        DWORD current = volume.GetLevel();
        if (current == VOLUME_NO_LEVEL)
            return; // nothing to step from
        volume.SetLevel(MixerStepLevel(current, volume.GetMinLevel(), volume.GetMaxLevel(),
                                       volume.GetLevelSteps(), nAction == VOLUME_STEP_UP, m_nStep));
        break;
    }
    default:
        break;
    }
}

void CMixerBackend::SetAudioOn(BOOL bOn) {
    if (bOn)
        Volume().SwitchOutputOn();
    else
        Volume().SwitchOutputOff();
}
