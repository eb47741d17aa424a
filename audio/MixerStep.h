// The arithmetic of one step on the mixer back-end, in the control's raw units.
#pragma once

#include <windows.h>

// The amount of one step of `nStep` percent: the range times nStep / 100, the remainder dropped
// (a fiftieth of the range for the step of 2), raised to the next multiple of the control's step
// count. A step count of 0 counts as 1.
DWORD MixerStepAmount(DWORD dwMin, DWORD dwMax, DWORD dwSteps, int nStep = 2);

// The level one step up or down from dwCurrent, held within dwMin and dwMax.
DWORD MixerStepLevel(DWORD dwCurrent, DWORD dwMin, DWORD dwMax, DWORD dwSteps, bool bUp,
                     int nStep = 2);
