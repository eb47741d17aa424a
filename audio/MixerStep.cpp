#include "MixerStep.h"

namespace {
const DWORD kStepDivisor = 50;
}

DWORD MixerStepAmount(DWORD dwMin, DWORD dwMax, DWORD dwSteps) {
    if (dwSteps == 0)
        dwSteps = 1;
    DWORD fraction = (dwMax - dwMin) / kStepDivisor;
    return ((fraction + dwSteps - 1) / dwSteps) * dwSteps;
}

DWORD MixerStepLevel(DWORD dwCurrent, DWORD dwMin, DWORD dwMax, DWORD dwSteps, bool bUp) {
    DWORD amount = MixerStepAmount(dwMin, dwMax, dwSteps);
    if (bUp) {
        DWORD level = dwCurrent + amount;
        return level > dwMax ? dwMax : level;
    }
    if (dwCurrent < dwMin + amount)
        return dwMin;
    return dwCurrent - amount;
}
