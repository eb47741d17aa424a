#include "MixerStep.h"

DWORD MixerStepAmount(DWORD dwMin, DWORD dwMax, DWORD dwSteps, int nStep) {
    if (dwSteps == 0)
        dwSteps = 1;
    // range * nStep / 100 without overflow for any range: the hundredths and what is left of
    // them apart (for the step of 2 this is exactly range / 50).
    DWORD range = dwMax - dwMin;
    DWORD step = static_cast<DWORD>(nStep);
    DWORD fraction = range / 100 * step + range % 100 * step / 100;
    return ((fraction + dwSteps - 1) / dwSteps) * dwSteps;
}

DWORD MixerStepLevel(DWORD dwCurrent, DWORD dwMin, DWORD dwMax, DWORD dwSteps, bool bUp,
                     int nStep) {
    DWORD amount = MixerStepAmount(dwMin, dwMax, dwSteps, nStep);
    if (bUp) {
        DWORD level = dwCurrent + amount;
        return level > dwMax ? dwMax : level;
    }
    if (dwCurrent < dwMin + amount)
        return dwMin;
    return dwCurrent - amount;
}
